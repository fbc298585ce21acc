/*
 * Lets another program play the game through text: each line is a JSON command and gets a JSON
 * answer with "ok" and either results or an "error". HandleLine parses and catches failures,
 * Handle picks the command by name, and the helpers find objects and turn scene state into JSON.
 * Game time moves only through the frame hook: step, run and the drags advance it, while tap or
 * press merely deliver input and leave later effects to the frames that follow. Objects are
 * addressed by scene path, points in world coordinates.
 */
#include "app/Automation.h"

#include <chrono>
#include <thread>

#include "engine/DrawingMetrics.h"
#include "engine/Input.h"
#include "engine/LayoutCheck.h"
#include "engine/SceneManager.h"
#include "engine/TextDirection.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "rules/GridNormal.h"

using nlohmann::json;

namespace {

json Vec(Vector3 v) {
    return json::array({v.x, v.y});
}
json Vec(Vector2 v) {
    return json::array({v.x, v.y});
}
json Col(Color c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// Returns null exactly when it has filled in error, so callers can hand the text straight to Fail.
SceneObject* FindPath(const json& cmd, std::string& error) {
    if (!cmd.contains("path") || !cmd["path"].is_string()) {
        error = "path missing";
        return nullptr;
    }
    auto* o = SceneManager::Find(cmd["path"].get<std::string>());
    if (!o) error = "no object " + cmd["path"].get<std::string>();
    return o;
}

// Leaves out untouched unless v is an array of exactly two numbers. A missing field arrives here
// as a null value and is turned down in the same way.
bool ReadPoint(const json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

json Fail(const std::string& error) {
    return {{"ok", false}, {"error", error}};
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

// A label's alignment as it is drawn in the current language.
const char* AlignName(Label::Alignment alignment) {
    switch (alignment) {
        case Label::Alignment::Left:
            return "left";
        case Label::Alignment::Right:
            return "right";
        default:
            return "center";
    }
}

}  // namespace

namespace AutomationState {

// Each component is reported at most once, as the first type in the chain it casts to, and
// components of other types are left out. If a new type derives from one listed here, test it
// before its base, or it will be reported as the base.
json Describe(const SceneObject& o) {
    json j = {{"name", o.name},
              {"path", o.Path()},
              {"active", o.activeInHierarchy()},
              {"activeSelf", o.activeSelf()},
              {"position", Vec(o.WorldPosition())},
              {"rotation", o.WorldRotation()}};
    json widgets = json::array();
    for (auto& c : o.components()) {
        if (auto* l = dynamic_cast<Label*>(c.get())) {
            widgets.push_back({{"type", "Label"},
                               {"text", l->text},
                               {"shown", l->Shown()},
                               {"key", l->key},
                               {"color", Col(l->color)},
                               {"align", AlignName(TextDirection::Aligned(l->alignment))}});
        } else if (auto* s = dynamic_cast<Sprite*>(c.get())) {
            widgets.push_back({{"type", "Sprite"},
                               {"sprite", s->spriteName},
                               {"color", Col(s->color)},
                               {"size", Vec(s->size)},
                               {"depth", s->depth}});
        } else if (auto* t = dynamic_cast<TextureWidget*>(c.get())) {
            widgets.push_back({{"type", "Texture"},
                               {"texture", t->textureName},
                               {"color", Col(t->color)},
                               {"size", Vec(t->size)}});
        } else if (auto* b = dynamic_cast<Button*>(c.get())) {
            widgets.push_back(
                {{"type", "Button"}, {"enabled", b->isEnabled}, {"color", Col(b->RestingColor())}});
        } else if (auto* p = dynamic_cast<ProgressBar*>(c.get())) {
            widgets.push_back({{"type", "ProgressBar"},
                               {"value", p->value},
                               {"color", Col(p->color)},
                               {"size", Vec(p->size)}});
        } else if (auto* sl = dynamic_cast<Slider*>(c.get())) {
            widgets.push_back({{"type", "Slider"}, {"value", sl->value}});
        } else if (auto* in = dynamic_cast<InputField*>(c.get())) {
            widgets.push_back({{"type", "InputField"}, {"text", in->text}});
        } else if (auto* a = dynamic_cast<Animator*>(c.get())) {
            widgets.push_back({{"type", "Animator"}, {"flags", a->flags()}});
        } else if (auto* col = dynamic_cast<BoxCollider*>(c.get())) {
            widgets.push_back({{"type", "Collider"}, {"enabled", col->enabled()}});
        }
    }
    j["widgets"] = widgets;
    return j;
}

// depth counts the levels below o: 1 gives its direct children, 0 only o itself. An object at the
// limit gets no "children" entry even if it has some, so a missing entry does not prove a leaf.
json List(const SceneObject& o, int depth) {
    json j = {{"name", o.name}, {"active", o.activeInHierarchy()}};
    if (depth > 0 && o.childCount() > 0) {
        json children = json::array();
        for (auto* c : o.children()) children.push_back(List(*c, depth - 1));
        j["children"] = children;
    }
    return j;
}

}  // namespace AutomationState

void Automation::Frames(int n) {
    for (int i = 0; i < n; ++i) hooks_.frame();
}

void Automation::Drag(Vector2 from, Vector2 to) {
    // A frame between the pointer's steps, so components that follow the pointer each frame see it move.
    Input::PointerDown(from);
    Frames(1);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // The cast keeps the division out of integers, which would give 0 until the last step.
        // From (0, 0) to (100, 0) the pointer stops at x = 25, 50, 75 and 100, with a frame at
        // each.
        Input::PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
        Frames(1);
    }
    Input::PointerUp(to);
}

std::string Automation::HandleLine(const std::string& line) {
    // With exceptions turned off, broken JSON comes back as a discarded value and gets an ordinary
    // error answer.
    json cmd = json::parse(line, nullptr, false);
    json answer;
    if (cmd.is_discarded() || !cmd.is_object() || !cmd.contains("cmd") || !cmd["cmd"].is_string()) {
        answer = Fail("not a command object");
    } else {
        try {
            // A field that is missing or of the wrong type makes the JSON library throw. Catching
            // it here lets Handle read fields directly and keeps one bad command from ending the
            // session.
            answer = Handle(cmd);
        } catch (const std::exception& e) {
            answer = Fail(std::string("bad command: ") + e.what());
        }
    }
    // No indentation keeps the answer on one line, as the line-by-line exchange needs. The replace
    // handler substitutes invalid UTF-8, for which dump would otherwise throw, and this call is
    // outside the try block.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Automation::Handle(const json& cmd) {
    const std::string name = cmd["cmd"];
    std::string error;
    if (name == "step") {
        int frames = cmd.value("frames", 1);
        if (frames < 0 || frames > 1000000) return Fail("frames out of range");
        Frames(frames);
        return {{"ok", true}, {"time", Time::time}};
    }
    if (name == "run") {
        double seconds = cmd.value("seconds", 0.0);
        if (seconds < 0 || seconds > 600) return Fail("seconds out of range");
        // Unlike step, which runs its frames without waiting, this holds to the clock: a frame
        // that takes 5 ms is followed by about 11.7 ms of sleep. A slow frame is not made up for,
        // and 0 seconds runs none.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            hooks_.frame();
            std::this_thread::sleep_until(next);
        }
        return {{"ok", true}, {"time", Time::time}};
    }
    if (name == "list") {
        SceneObject* o = cmd.contains("path") ? FindPath(cmd, error) : &SceneManager::Root();
        if (!o) return Fail(error);
        return {{"ok", true}, {"tree", AutomationState::List(*o, cmd.value("depth", 1))}};
    }
    if (name == "find") {
        SceneObject* o = FindPath(cmd, error);
        if (!o) return Fail(error);
        return {{"ok", true}, {"object", AutomationState::Describe(*o)}};
    }
    if (name == "tap") {
        SceneObject* o = FindPath(cmd, error);
        if (!o) return Fail(error);
        // The path may name an object inside a button, so the search goes upward to the nearest
        // one that has a Button.
        SceneObject* target = o;
        while (target && !target->GetComponent<Button>()) target = target->parent();
        if (!target) return Fail("no button at " + o->name);
        if (!target->activeInHierarchy()) return Fail(target->name + " is not active");
        auto* button = target->GetComponent<Button>();
        auto* collider = target->GetComponent<BoxCollider>();
        if (!button->isEnabled || (collider && !collider->enabled()))
            return Fail(target->name + " is disabled");
        Vector3 at = target->WorldPosition();
        Input::touchPosition = at.xy();
        auto ref = target->WeakRef();
        // The pointers are copied first because a handler may add components and disturb a loop
        // over the live list. ref is tested within the loops because a handler may also destroy
        // the object. The order is that of a finger: press, release, click.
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
        return {{"ok", true}};
    }
    if (name == "press") {
        Vector2 p{cmd.at("x").get<float>(), cmd.at("y").get<float>()};
        // Goes through the pointer input, unlike tap, which calls the components of a named button
        // itself. No frame passes between down and up.
        Input::PointerDown(p);
        Input::PointerUp(p);
        return {{"ok", true}};
    }
    if (name == "pointer") {
        const std::string phase = cmd.value("phase", "");
        // One phase per command lets the caller put step commands in between, for example to hold
        // a press for 30 frames.
        Vector2 p{cmd.at("x").get<float>(), cmd.at("y").get<float>()};
        if (phase == "down")
            Input::PointerDown(p);
        else if (phase == "move")
            Input::PointerMove(p);
        else if (phase == "up")
            Input::PointerUp(p);
        else
            return Fail("phase must be down, move or up");
        return {{"ok", true}};
    }
    if (name == "drag") {
        Vector2 from, to;
        if (!ReadPoint(cmd.value("from", json()), from) || !ReadPoint(cmd.value("to", json()), to))
            return Fail("from and to must be [x, y]");
        Drag(from, to);
        return {{"ok", true}};
    }
    if (name == "tapCell") {
        auto* grid = GridNormal::Instance();
        if (!grid || !grid->gameObject().activeInHierarchy()) return Fail("no board");
        int x = cmd.at("x").get<int>(), y = cmd.at("y").get<int>();
        if (!grid->IsInsideGridBounds(x, y)) return Fail("no such cell");
        Vector2 p = grid->GridToWorld(x, y).xy();
        Input::PointerDown(p);
        Input::PointerUp(p);
        return {{"ok", true}, {"at", json::array({p.x, p.y})}};
    }
    if (name == "dragWall") {
        auto* grid = GridNormal::Instance();
        if (!grid || !grid->gameObject().activeInHierarchy()) return Fail("no board");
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
            return Fail("dir must be UP, DOWN, LEFT or RIGHT");
        // The drag starts on the node and is one gridSize long in the board's frame. Taking the
        // place of node (0, 0) from the mapped offset leaves only the direction, which relies on
        // that node being at the board's local origin. On a board turned by 180 degrees, UP
        // becomes a drag towards negative y.
        Vector2 from = grid->NodeToWorld({x, y}).xy();
        // The direction is in the board's own frame; the board may be turned on screen.
        Vector2 along =
            grid->gameObject().LocalToWorld(local * grid->gridSize) - grid->NodeToWorld({0, 0}).xy();
        Vector2 to = from + along;
        Drag(from, to);
        // Drag ends with the release, so this frame lets the game run once more before the answer.
        // "ok" says that the gesture was played, not that a wall was placed.
        Frames(1);
        return {{"ok", true}};
    }
    if (name == "type") {
        SceneObject* o = FindPath(cmd, error);
        if (!o) return Fail(error);
        auto* field = o->GetComponent<InputField>();
        if (!field) return Fail(o->name + " has no input field");
        field->SetText(cmd.at("text").get<std::string>());
        return {{"ok", true}, {"text", field->text}};
    }
    if (name == "key") {
        const std::string key = cmd.value("name", "");
        if (key == "back")
            Input::Back();
        else if (key == "enter")
            Input::Submit();
        else
            return Fail("unknown key");
        return {{"ok", true}};
    }
    if (name == "state") {
        json state = AutomationState::Match();
        state["ok"] = true;
        return state;
    }
    if (name == "layout") {
        DrawingMetrics* metrics = DrawingMetrics::Current();
        if (!metrics || !metrics->Ready()) return Fail("texts cannot be measured: no front end or no font");
        // Findings do not make the command fail: "ok" stays true, and the caller has to look at
        // whether the list is empty.
        auto findings = LayoutCheck::Run(*metrics, {&SceneManager::Root(), &SceneManager::Persistent()});
        return {{"ok", true}, {"scene", SceneManager::ActiveScene()}, {"findings", Findings(findings)}};
    }
    if (name == "screenshot") {
        std::string file = cmd.value("file", "");
        if (file.empty()) return Fail("file missing");
        if (!hooks_.screenshot || !hooks_.screenshot(file)) return Fail("screenshot failed");
        return {{"ok", true}, {"file", file}};
    }
    if (name == "quit") {
        // Only sets the flag; the answer is still written, and App::RunAutomation leaves its loop
        // when it next tests quit().
        quit_ = true;
        return {{"ok", true}};
    }
    return Fail("unknown command " + name);
}
