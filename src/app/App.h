#pragma once
#include "app/CommandLine.h"

// Start-up, the frame loop and shut-down of the game program.
class App {
  public:
    explicit App(CommandLine commandLine) : cl_(std::move(commandLine)) {}
    int Run();

  private:
    bool SetUp();
    void Frame();
    int RunAutomation();
    int RunInteractive();
    CommandLine cl_;
};
