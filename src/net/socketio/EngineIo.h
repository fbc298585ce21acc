#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Engine.IO revision 3 over WebSocket: one text frame is one packet, a type digit followed by its data.
namespace socketio::engineio {

enum class PacketType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct Packet {
    PacketType type;
    std::string data;
};

std::string Encode(PacketType type, std::string_view data = {});

// Empty for a frame that is not a text packet of a known type (binary "b" frames included).
std::optional<Packet> Decode(std::string_view frame);

// The data of the server's open packet. Fields we do not use are ignored.
struct Handshake {
    std::string sid;
    std::chrono::milliseconds pingInterval;
    std::chrono::milliseconds pingTimeout;
};

// Empty when the JSON is malformed or a time is missing, not a positive integer or absurdly large.
std::optional<Handshake> ParseHandshake(std::string_view data);

}  // namespace socketio::engineio
