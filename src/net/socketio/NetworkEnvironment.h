#pragma once
#include <memory>
#include <string>

#include "net/socketio/Transport.h"

namespace socketio {

// Sessions on the shared network thread with Beast WebSocket links. extraCaFile: a PEM file trusted for wss
// in addition to the system's certificates (empty for none).
std::shared_ptr<Environment> MakeNetworkEnvironment(const std::string& extraCaFile);

}  // namespace socketio
