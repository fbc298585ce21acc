/*
 * Compares the files' write times with the last ones seen and, on a difference, reloads the files
 * and the active scene. Start takes the first stamps and hooks in both the polling and the
 * handling of failed scene builds.
 */
#include "engine/UiWatcher.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UiError.h"
#include "engine/UiFiles.h"

namespace {
std::map<std::string, std::filesystem::file_time_type> seen;
}  // namespace

std::map<std::string, std::filesystem::file_time_type> UiWatcher::Stamps() {
    std::map<std::string, std::filesystem::file_time_type> stamps;
    for (const std::string& file : UiFiles::All()) {
        std::error_code ec;
        // The error_code form does not throw. A file that has vanished is left out of the map, so
        // a deletion counts as a change too.
        auto stamp = std::filesystem::last_write_time(std::filesystem::path(UiFiles::Directory()) / file, ec);
        if (!ec) stamps[file] = stamp;
    }
    return stamps;
}

void UiWatcher::Start(double intervalSeconds) {
    seen = Stamps();
    SceneManager::BeforeUpdate().Add([intervalSeconds, next = Time::time + intervalSeconds]() mutable {
        if (Time::time < next) return;
        next = Time::time + intervalSeconds;
        Poll();
    });
    SceneManager::BuildFailed().Add([](const std::string& scene) {
        // Revert works once per successful reload, so a scene that fails again on the old files
        // quits instead of looping.
        if (!UiFiles::Revert()) {
            Application::Quit();
            return;
        }
        Log::Error("screen files: the scene " + scene + " is built again from the files as they were");
        SceneManager::LoadScene(scene);
    });
}

void UiWatcher::Poll() {
    auto now = Stamps();
    if (now == seen) return;
    // Stored before reloading, so a faulty file is reported once and not at each poll.
    seen = std::move(now);
    try {
        UiFiles::Reload();
    } catch (const UiError& e) {
        Log::Error(std::string("screen files: ") + e.what() + "; the screen stays as it was");
        return;
    }
    Log::Debug("screen files changed: rebuilding the scene " + SceneManager::ActiveScene());
    SceneManager::LoadScene(SceneManager::ActiveScene());
}
