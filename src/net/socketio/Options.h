#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "net/socketio/Backoff.h"
#include "net/socketio/Endpoint.h"

namespace socketio {

// Connection settings. The defaults are those of the official 2.x JavaScript client.
struct Options {
    bool reconnection = true;
    std::optional<unsigned> reconnectionAttempts;  // empty: never give up
    BackoffPolicy backoff;
    // From the start of an attempt until the namespace is joined.
    std::chrono::milliseconds timeout{20000};
    // The 2.x server never times out an acknowledgement, so we do.
    std::chrono::milliseconds ackTimeout{20000};
    std::string path = "/socket.io/";
    Query query;              // passed to the server as handshake query keys
    std::string extraCaFile;  // PEM file trusted for wss besides the system's certificates
};

}  // namespace socketio
