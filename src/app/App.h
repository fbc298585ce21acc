#pragma once
#include <memory>

#include "app/CommandLine.h"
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
    int RunScreenshot();
    // Keeps the window's placement in the player's settings file for the next start.
    void SavePlacement();
    CommandLine cl_;
    FrontEnd::Placement placement_;
    std::unique_ptr<FrontEnd> frontEnd_;
};
