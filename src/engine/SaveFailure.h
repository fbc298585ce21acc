#pragma once
#include <functional>
#include <string>

// The player's data could not be written (a read-only or full data directory). The first failure is
// logged and handed to the handler the program installs, which tells the player once; later failures
// have the same cause and stay quiet. What is already stored is never touched by a failed write.
class SaveFailure {
  public:
    static void Report(const std::string& path, const std::string& reason);
    static bool happened();
    // Called once, on the thread of the first failure.
    static void SetHandler(std::function<void()> handler);
};
