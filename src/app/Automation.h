#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math.h"

class SceneObject;

// The automation protocol: one JSON command per line in, one JSON answer per line out. Commands drive
// the real program: frames, pointer input through the same path as the mouse, and reads of the scene
// and of the match as the rules see it.
//
//  {"cmd":"step","frames":N}, {"cmd":"run","seconds":S}: frames of 1/60 s game time; real-time frames.
//  {"cmd":"list","path":P,"depth":D}, {"cmd":"find","path":P}: the object tree; one object's state.
//  {"cmd":"tap","path":P}, {"cmd":"type","path":P,"text":T}, {"cmd":"press","x":X,"y":Y},
//  {"cmd":"drag","from":[X,Y],"to":[X,Y]}, {"cmd":"tapCell",...}, {"cmd":"dragWall",...},
//  {"cmd":"key","name":"back"}: input.
//  {"cmd":"pointer","phase":"down|move|up","x":X,"y":Y}: one step of a press, so that what a drag
//      shows while it goes can be read between the steps.
//  {"cmd":"state"}: the match as the rules see it.
//  {"cmd":"layout"}: LayoutCheck over the active objects with the front end's own text layout (also
//      headless): {"ok":true,"scene":S,"findings":[{"kind":K,"path":P,"box":[x,y,w,h],"other":O,
//      "detail":D},...]}, box in world units from the bottom-left corner, "other" and "detail" where
//      they apply; fails when no font can be opened.
//  {"cmd":"screenshot","file":F}, {"cmd":"quit"}.
class Automation {
  public:
    struct Hooks {
        std::function<void()> frame;                         // one frame of 1/60 s
        std::function<bool(const std::string&)> screenshot;  // writes a PNG
    };
    explicit Automation(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Handles one line; the answer is one compact JSON object. quit() turns true after "quit".
    std::string HandleLine(const std::string& line);
    bool quit() const { return quit_; }

  private:
    nlohmann::json Handle(const nlohmann::json& cmd);
    void Frames(int n);
    void Drag(Vector2 from, Vector2 to);
    Hooks hooks_;
    bool quit_ = false;
};

// Reads of the scene, shared with tests.
namespace AutomationState {
nlohmann::json Describe(const SceneObject& object);
nlohmann::json List(const SceneObject& object, int depth);
nlohmann::json Match();
}  // namespace AutomationState
