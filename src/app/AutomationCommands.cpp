#include "app/AutomationCommands.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "app/Automation.h"
#include "app/FrameLoop.h"
#include "engine/Dispatcher.h"
#include "engine/DrawingMetrics.h"
#include "engine/Input.h"
#include "engine/LayoutCheck.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "match/GridNormal.h"

using nlohmann::json;

namespace AutomationCommands {

json Refusal(const std::string& error) {
    return {{"ok", false}, {"error", error}};
}

namespace {

json Ok() {
    return {{"ok", true}};
}

// The object named by the command's "path" (a path, or a bare name: the first of that name in tree order).
SceneObject* FindPath(const json& cmd, std::string& error) {
    if (!cmd.contains("path") || !cmd["path"].is_string()) {
        error = "path missing";
        return nullptr;
    }
    auto* o = SceneManager::Find(cmd["path"].get<std::string>());
    if (!o) error = "no object " + cmd["path"].get<std::string>();
    return o;
}

bool ReadPoint(const json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// The board when it is shown, else null.
GridNormal* ShownBoard() {
    auto* grid = GridNormal::Instance();
    return grid && grid->gameObject().activeInHierarchy() ? grid : nullptr;
}

json Findings(const std::vector<LayoutFinding>& findings) {
    json out = json::array();
    for (auto& f : findings) {
        json j = {{"kind", f.kind}, {"path", f.path}, {"box", {f.box.x, f.box.y, f.box.width, f.box.height}}};
        if (!f.other.empty()) j["other"] = f.other;
        if (!f.detail.empty()) j["detail"] = f.detail;
        out.push_back(j);
    }
    return out;
}

json Step(Automation& automation, const json& cmd) {
    int frames = cmd.value("frames", 1);
    if (frames < 0 || frames > 1000000) return Refusal("frames out of range");
    automation.Frames(frames);
    return {{"ok", true}, {"time", Time::time}};
}

json RunRealTime(Automation& automation, const json& cmd) {
    double seconds = cmd.value("seconds", 0.0);
    if (seconds < 0 || seconds > 600) return Refusal("seconds out of range");
    const bool paced = cmd.value("paced", false);
    const std::optional<int> turnAfter =
        cmd.contains("untilTurnAfter") ? std::optional(cmd.at("untilTurnAfter").get<int>()) : std::nullopt;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto going = [&] {
        return std::chrono::steady_clock::now() < end &&
               (!turnAfter || AutomationState::TurnNumber() <= *turnAfter);
    };
    if (paced) {
        // The interactive loop's pacing: a frame every 1/60 s and one at once when a network event
        // arrives, each advancing game time by the real time since the one before.
        FrameLoop loop({[&] { return going(); }, [&](float dt) { automation.FrameOf(dt); },
                        [&](FrameLoop::Clock::time_point deadline) {
                            if (going()) Dispatcher::WaitUntil(deadline);
                        }});
        while (loop.Turn()) {
        }
    } else {
        while (going()) {
            auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            automation.Frames(1);
            if (going()) std::this_thread::sleep_until(next);
        }
    }
    return {{"ok", true}, {"time", Time::time}, {"turnNumber", AutomationState::TurnNumber()}};
}

json List(Automation&, const json& cmd) {
    std::string error;
    SceneObject* o = cmd.contains("path") ? FindPath(cmd, error) : &SceneManager::Root();
    if (!o) return Refusal(error);
    return {{"ok", true}, {"tree", AutomationState::List(*o, cmd.value("depth", 1))}};
}

json Find(Automation&, const json& cmd) {
    std::string error;
    SceneObject* o = FindPath(cmd, error);
    if (!o) return Refusal(error);
    return {{"ok", true}, {"object", AutomationState::Describe(*o)}};
}

json Tap(Automation&, const json& cmd) {
    std::string error;
    SceneObject* o = FindPath(cmd, error);
    if (!o) return Refusal(error);
    SceneObject* target = o;
    while (target && !target->GetComponent<Button>()) target = target->parent();
    if (!target) return Refusal("no button at " + o->name);
    if (!target->activeInHierarchy()) return Refusal(target->name + " is not active");
    auto* button = target->GetComponent<Button>();
    auto* collider = target->GetComponent<BoxCollider>();
    if (!button->isEnabled || (collider && !collider->enabled()))
        return Refusal(target->name + " is disabled");
    Input::touchPosition = target->WorldPosition().xy();
    // A press may destroy the object (a panel closing itself): every later step checks it is still there.
    auto ref = target->WeakRef();
    std::vector<Behaviour*> comps;
    for (auto& c : target->components()) comps.push_back(c.get());
    for (auto* c : comps)
        if (ref) c->OnPress(true);
    Input::OnPress().Invoke(target, true);
    for (auto* c : comps)
        if (ref) c->OnPress(false);
    if (ref) Input::OnPress().Invoke(target, false);
    for (auto* c : comps)
        if (ref) c->OnClick();
    return Ok();
}

json Type(Automation&, const json& cmd) {
    std::string error;
    SceneObject* o = FindPath(cmd, error);
    if (!o) return Refusal(error);
    auto* field = o->GetComponent<InputField>();
    if (!field) return Refusal(o->name + " has no input field");
    field->SetText(cmd.at("text").get<std::string>());
    return {{"ok", true}, {"text", field->text}};
}

json Press(Automation&, const json& cmd) {
    Vector2 p{cmd.at("x").get<float>(), cmd.at("y").get<float>()};
    Input::PointerDown(p);
    Input::PointerUp(p);
    return Ok();
}

json Pointer(Automation&, const json& cmd) {
    const std::string phase = cmd.value("phase", "");
    Vector2 p{cmd.at("x").get<float>(), cmd.at("y").get<float>()};
    if (phase == "down")
        Input::PointerDown(p);
    else if (phase == "move")
        Input::PointerMove(p);
    else if (phase == "up")
        Input::PointerUp(p);
    else
        return Refusal("phase must be down, move or up");
    return Ok();
}

json Drag(Automation& automation, const json& cmd) {
    Vector2 from, to;
    if (!ReadPoint(cmd.value("from", json()), from) || !ReadPoint(cmd.value("to", json()), to))
        return Refusal("from and to must be [x, y]");
    automation.Drag(from, to);
    return Ok();
}

json TapCell(Automation&, const json& cmd) {
    auto* grid = ShownBoard();
    if (!grid) return Refusal("no board");
    int x = cmd.at("x").get<int>(), y = cmd.at("y").get<int>();
    if (!grid->IsInsideGridBounds(x, y)) return Refusal("no such cell");
    Vector2 p = grid->GridToWorld(x, y).xy();
    Input::PointerDown(p);
    Input::PointerUp(p);
    return {{"ok", true}, {"at", json::array({p.x, p.y})}};
}

json DragWall(Automation& automation, const json& cmd) {
    auto* grid = ShownBoard();
    if (!grid) return Refusal("no board");
    int x = cmd.at("x").get<int>(), y = cmd.at("y").get<int>();
    std::string dir = cmd.at("dir").get<std::string>();
    Vector2 local;
    if (dir == "UP")
        local = {0, 1};
    else if (dir == "DOWN")
        local = {0, -1};
    else if (dir == "LEFT")
        local = {-1, 0};
    else if (dir == "RIGHT")
        local = {1, 0};
    else
        return Refusal("dir must be UP, DOWN, LEFT or RIGHT");
    Vector2 from = grid->NodeToWorld({x, y}).xy();
    // The direction is in the board's own frame; the board may be turned on screen.
    Vector2 along = grid->gameObject().LocalToWorld(local * grid->gridSize) - grid->NodeToWorld({0, 0}).xy();
    automation.Drag(from, from + along);
    automation.Frames(1);
    return Ok();
}

json Key(Automation&, const json& cmd) {
    const std::string key = cmd.value("name", "");
    if (key == "back")
        Input::Back();
    else if (key == "enter")
        Input::Submit();
    else
        return Refusal("unknown key");
    return Ok();
}

json State(Automation&, const json&) {
    json state = AutomationState::Match();
    state["ok"] = true;
    return state;
}

json Layout(Automation&, const json&) {
    DrawingMetrics* metrics = DrawingMetrics::Current();
    if (!metrics || !metrics->Ready()) return Refusal("texts cannot be measured: no front end or no font");
    auto findings = LayoutCheck::Run(*metrics, {&SceneManager::Root(), &SceneManager::Persistent()});
    return {{"ok", true}, {"scene", SceneManager::ActiveScene()}, {"findings", Findings(findings)}};
}

json Screenshot(Automation& automation, const json& cmd) {
    std::string file = cmd.value("file", "");
    if (file.empty()) return Refusal("file missing");
    if (!automation.Screenshot(file)) return Refusal("screenshot failed");
    return {{"ok", true}, {"file", file}};
}

json Quit(Automation& automation, const json&) {
    automation.Quit();
    return Ok();
}

struct Command {
    std::string_view name;
    Run run;
};

// The protocol. Each line in is a JSON object {"cmd":NAME,...}; each answer is one line, {"ok":true,...}
// with what the entry below names, or {"ok":false,"error":E}: for a line that is no such object, an
// unknown NAME, a refused argument (the entry says which), and "bad command: ..." for an argument that is
// missing or of the wrong type. Wherever a command takes "path", a bare name finds the first object of
// that name in tree order. Positions are world units from the bottom-left corner of the 1080 x 1920
// reference screen.
constexpr Command kCommands[] = {
    // {"cmd":"step","frames":N}: N frames (default 1, at most 1000000) of 1/60 s game time; network events
    // are handled as they arrive. -> "time": the game time after them.
    {"step", Step},
    // {"cmd":"run","seconds":S}: frames in real time for S seconds (at most 600), for network waits; with
    // "paced":true paced as the interactive loop is (a frame at once when a network event arrives, game
    // time following real time); with "untilTurnAfter":N ending early once the match's turn number is
    // past N. -> "time", "turnNumber" (-1 without a match).
    {"run", RunRealTime},
    // {"cmd":"list","path":P,"depth":D}: the tree under P (default: the scene's root) to depth D (default 1)
    // -> "tree": {"name","active","children":[...]}.
    {"list", List},
    // {"cmd":"find","path":P} -> "object": name, path, active flags, world position and rotation, and its
    // widgets' state (label text and alignment, sprite, button enabled, slider value, input text...).
    {"find", Find},
    // {"cmd":"tap","path":P}: a press and click on the object's button or its nearest ancestor's; refused
    // when there is none, when it is inactive or disabled.
    {"tap", Tap},
    // {"cmd":"type","path":P,"text":T}: sets an input field's text as typing would -> "text": as it stands.
    {"type", Type},
    // {"cmd":"press","x":X,"y":Y}: a press and release at a point, through the same path as the mouse.
    {"press", Press},
    // {"cmd":"pointer","phase":"down|move|up","x":X,"y":Y}: one step of a press, so that what a drag shows
    // while it goes can be read between the steps.
    {"pointer", Pointer},
    // {"cmd":"drag","from":[X,Y],"to":[X,Y]}: press, four moves with a frame after each, release.
    {"drag", Drag},
    // {"cmd":"tapCell","x":X,"y":Y}: a press at the centre of board cell (X, Y) where it is shown now (the
    // board may be turned); refused without a shown board or outside it. -> "at": the point pressed.
    {"tapCell", TapCell},
    // {"cmd":"dragWall","x":X,"y":Y,"dir":"UP|DOWN|LEFT|RIGHT"}: a drag from the wall point at corner
    // (X, Y) one cell along that direction of the board's own frame, then a frame.
    {"dragWall", DragWall},
    // {"cmd":"key","name":"back|enter"}: the back key; Enter submits the selected input field.
    {"key", Key},
    // {"cmd":"state"}: the match as the rules see it (AutomationState::Match), its members at the top level.
    {"state", State},
    // {"cmd":"layout"}: LayoutCheck over the active objects with the front end's own text layout (also
    // headless) -> "scene", "findings":[{"kind","path","box":[x,y,w,h],"other","detail"}], "other" and
    // "detail" where they apply; refused when no font can be opened.
    {"layout", Layout},
    // {"cmd":"screenshot","file":F}: writes the screen as a PNG -> "file".
    {"screenshot", Screenshot},
    // {"cmd":"quit"}: the program ends after this answer.
    {"quit", Quit},
};

}  // namespace

Run Find(std::string_view name) {
    for (const auto& command : kCommands)
        if (command.name == name) return command.run;
    return nullptr;
}

}  // namespace AutomationCommands
