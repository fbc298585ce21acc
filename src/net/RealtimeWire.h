#pragma once
// What the two realtime channels share: reading event arguments that may be bad, and emitting an event
// whose argument is given as JSON text.
#include <optional>
#include <string>

#include "engine/Log.h"
#include "net/models/Json.h"
#include "net/socketio/Client.h"

namespace RealtimeWire {

// The event's first argument; null (and logged) when there is none.
inline const socketio::Json* FirstArgument(const char* event, const socketio::Json& args) {
    if (args.is_array() && !args.empty()) return &args.front();
    Log::Warning(std::string("Realtime: \"") + event + "\" without data, dropped");
    return nullptr;
}

// A record given either as a JSON value or as a JSON string holding the value's text; empty (and logged)
// when it does not read as T.
template <class T>
std::optional<T> Read(const char* event, const socketio::Json& value) {
    std::string error;
    auto record = value.is_string() ? Models::Parse<T>(value.get_ref<const std::string&>(), &error)
                                    : Models::FromJson<T>(value, &error);
    if (!record) Log::Warning(std::string("Realtime: bad \"") + event + "\" data dropped: " + error);
    return record;
}

template <class T>
std::optional<T> ReadFirst(const char* event, const socketio::Json& args) {
    const auto* first = FirstArgument(event, args);
    return first ? Read<T>(event, *first) : std::nullopt;
}

// Emits method with data parsed into its argument (no argument for empty data). Text that is not JSON is
// logged and not sent.
inline void Emit(socketio::Client* client, const std::string& method, const std::string& data) {
    Log::Debug("Send to Server: " + method + " / " + data);
    if (!client) return;
    if (data.empty()) {
        client->Emit(method);
        return;
    }
    auto value = socketio::Json::parse(data, nullptr, false);
    if (value.is_discarded()) {
        Log::Error("Realtime: \"" + method + "\" data is not JSON, not sent");
        return;
    }
    client->Emit(method, std::move(value));
}

}  // namespace RealtimeWire
