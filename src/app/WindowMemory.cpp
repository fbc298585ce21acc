/*
 * Reads the window's placement from the player's settings and writes it back only when it has
 * changed.
 */
#include "app/WindowMemory.h"

#include "platform/UserSettingsFile.h"

FrontEnd::Placement WindowMemory::Read(const nlohmann::json& own) {
    FrontEnd::Placement p;
    auto it = own.find("window");
    if (it == own.end() || !it->is_object()) return p;
    const nlohmann::json& j = *it;
    // Each member is judged alone, so a bad one leaves just its own field at the default. 800.0
    // counts as a floating-point number and is ignored as well.
    auto number = [&](const char* key, int& out) {
        if (j.contains(key) && j[key].is_number_integer()) out = j[key].get<int>();
    };
    number("x", p.x);
    number("y", p.y);
    number("width", p.width);
    number("height", p.height);
    if (j.contains("fullscreen") && j["fullscreen"].is_boolean()) p.fullscreen = j["fullscreen"].get<bool>();
    return p;
}

void WindowMemory::Keep(const FrontEnd::Placement& atStart, const FrontEnd::Placement& now) {
    // Without a positive width there is no placement worth storing.
    if (now.width <= 0 || now == atStart) return;
    UserSettingsFile::Write("window", {{"x", now.x},
                                       {"y", now.y},
                                       {"width", now.width},
                                       {"height", now.height},
                                       {"fullscreen", now.fullscreen}});
}
