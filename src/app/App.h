#pragma once
#include <chrono>
#include <memory>

#include "app/CommandLine.h"
#include "net/Services.h"
#include "platform/sdl/FrontEnd.h"

// Start-up, the frame loop and shut-down of the game program.
class App {
  public:
    explicit App(CommandLine commandLine);
    ~App();
    int Run();

  private:
    bool SetUp();
    void Frame();
    int RunAutomation();
    int RunInteractive();
    // Returns at the deadline, or earlier when the network, a reply or the player brings something to show.
    void WaitForNextFrame(std::chrono::steady_clock::time_point deadline);
    int RunScreenshot();
    CommandLine cl_;
    FrontEnd::Placement placement_;  // as it was read at start
    std::unique_ptr<FrontEnd> frontEnd_;
    Services services_;
};
