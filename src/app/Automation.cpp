/*
 * Turns one JSON line into a command call and its result into one answer line; commands reach back
 * into the helpers here to run frames, drag and take screenshots.
 */
#include "app/Automation.h"

#include "app/AutomationCommands.h"
#include "engine/Input.h"

using nlohmann::json;

void Automation::Frames(int n) {
    for (int i = 0; i < n; ++i) hooks_.frame(1 / 60.0f);
}

void Automation::Drag(Vector2 from, Vector2 to) {
    // A frame between the pointer's steps, so components that follow the pointer each frame see it move.
    Input::PointerDown(from);
    Frames(1);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Integer division would give 0 for steps 1 to 3, so the cast keeps the quarters.
        Input::PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
        Frames(1);
    }
    Input::PointerUp(to);
}

bool Automation::Screenshot(const std::string& file) {
    return hooks_.screenshot && hooks_.screenshot(file);
}

std::string Automation::HandleLine(const std::string& line) {
    json cmd = json::parse(line, nullptr, false);
    json answer;
    if (cmd.is_discarded() || !cmd.is_object() || !cmd.contains("cmd") || !cmd["cmd"].is_string()) {
        answer = AutomationCommands::Refusal("not a command object");
    } else {
        const std::string name = cmd["cmd"];
        try {
            auto run = AutomationCommands::Find(name);
            answer = run ? run(*this, cmd) : AutomationCommands::Refusal("unknown command " + name);
        } catch (const std::exception& e) {
            answer = AutomationCommands::Refusal(std::string("bad command: ") + e.what());
        }
    }
    // This runs outside the try, so invalid UTF-8 is replaced rather than thrown on; indent -1
    // keeps the answer on one line.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}
