#pragma once
#include <filesystem>
#include <map>
#include <string>

// For --watch-ui: looks at the screen files a few times a second and, when one has changed, reads them
// again and rebuilds the scene on display. A file with an error leaves the screen as it was and logs the
// error; so does a file whose objects the scene's wiring no longer finds (the scene is built again from
// the files as they were).
class UiWatcher {
  public:
    // Hooks the watcher into the frame loop; it lasts until SceneManager::Shutdown.
    static void Start(double intervalSeconds = 0.5);
    // One look at the files now (the frame hook calls it when the interval has passed).
    static void Poll();

  private:
    static std::map<std::string, std::filesystem::file_time_type> Stamps();
};
