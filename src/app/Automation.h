#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math.h"

class SceneObject;

// The automation protocol: one JSON command per line in, one JSON answer per line out. Commands drive
// the real program: frames, pointer input through the same path as the mouse, and reads of the scene
// and of the match as the rules see it. Every command, its arguments and its answer are listed beside
// the table of commands in AutomationCommands.cpp.
class Automation {
  public:
    struct Hooks {
        std::function<void(float)> frame;                    // one frame of that many seconds
        std::function<bool(const std::string&)> screenshot;  // writes a PNG
    };
    explicit Automation(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Handles one line; the answer is one compact JSON object. quit() turns true after "quit".
    std::string HandleLine(const std::string& line);
    bool quit() const { return quit_; }

    // What the commands do to the program.
    void Frames(int n);
    // One frame of dt seconds of game time.
    void FrameOf(float dt) { hooks_.frame(dt); }
    // Presses at from, moves to `to` in four steps with a frame after the press and after each step,
    // and releases there.
    void Drag(Vector2 from, Vector2 to);
    // False when there is no front end to draw with or the file cannot be written.
    bool Screenshot(const std::string& file);
    void Quit() { quit_ = true; }

  private:
    Hooks hooks_;
    bool quit_ = false;
};

// Reads of the scene, shared with tests.
namespace AutomationState {
nlohmann::json Describe(const SceneObject& object);
nlohmann::json List(const SceneObject& object, int depth);
nlohmann::json Match();
// The running match's turn number; -1 when no match runs.
int TurnNumber();
}  // namespace AutomationState
