#pragma once
#include <nlohmann/json.hpp>

namespace socketio {

// Members keep the order they were written or received in: signed bodies are digested as text, so reordering
// them would break the signature.
using Json = nlohmann::ordered_json;

}  // namespace socketio
