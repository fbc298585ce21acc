#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class Automation;

namespace AutomationCommands {

// Runs one command on the program; the answer is {"ok":true,...} or a refusal.
using Run = nlohmann::json (*)(Automation& automation, const nlohmann::json& cmd);

// The command of that name, or null.
Run Find(std::string_view name);

// {"ok":false,"error":error}
nlohmann::json Refusal(const std::string& error);

}  // namespace AutomationCommands
