#pragma once
#include <functional>
#include <string>
#include <string_view>

// Plain debug log of text lines. Callers never pass a salt, key, password or Authorization header; what
// names a device or carries a payment token goes to Debug lines only, which the program writes in debug
// mode alone (the debugMode setting or --verbose; see SetQuiet).
class Log {
  public:
    enum class Level { Debug, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Debug(std::string_view line) { Write(Level::Debug, line); }
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    static void Error(std::string_view line) { Write(Level::Error, line); }
    static void Write(Level level, std::string_view line);

    // Replaces where lines go (stderr by default); returns the previous sink. Tests capture lines this way.
    static Sink SetSink(Sink sink);
    static void SetQuiet(bool quiet);  // drops Debug lines on the default sink
};
