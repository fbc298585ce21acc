/*
 * Writes each log line to a replaceable sink or to stderr, under one mutex that also guards the
 * settings.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gMutex;
bool gQuiet = false;
Log::Sink gSink;

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Debug:
            return "debug";
        case Log::Level::Warning:
            return "warning";
        case Log::Level::Error:
            return "error";
    }
    return "";
}
}  // namespace

void Log::Write(Level level, std::string_view line) {
    std::lock_guard lock(gMutex);
    if (gSink) {
        // Runs with the mutex held, so a sink must not log or change the settings itself. The
        // quiet flag does not apply here.
        gSink(level, line);
        return;
    }
    if (gQuiet && level == Level::Debug) return;
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(gMutex);
    // Setting an empty sink brings stderr back.
    std::swap(gSink, sink);
    return sink;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(gMutex);
    gQuiet = quiet;
}
