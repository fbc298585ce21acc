// One WebSocket text frame as the server could send it: the Engine.IO packet, the handshake it may carry
// and the Socket.IO packet inside a message either refuse it or decode it; a decoded Socket.IO packet
// encodes to a text that decodes to the same packet.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/socketio/EngineIo.h"
#include "net/socketio/SocketIoPacket.h"

namespace {

using namespace socketio;

[[noreturn]] void Mismatch(const std::string& text, const char* what) {
    std::fprintf(stderr, "%s changes across encode and decode: %s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    auto engine = engineio::Decode(frame);
    if (!engine) return 0;
    if (engineio::Encode(engine->type, engine->data) != frame)
        Mismatch(std::string(frame), "an Engine.IO frame");
    if (engine->type == engineio::PacketType::Open) engineio::ParseHandshake(engine->data);
    if (engine->type != engineio::PacketType::Message) return 0;

    const auto decoded = packet::Decode(engine->data);
    if (!decoded.packet) return 0;
    const std::string text = packet::Encode(*decoded.packet);
    const auto again = packet::Decode(text);
    if (!again.packet) Mismatch(text, "a Socket.IO packet (refused once encoded)");
    const auto& a = *decoded.packet;
    const auto& b = *again.packet;
    if (a.type != b.type || a.nsp != b.nsp || a.ackId != b.ackId || a.data != b.data)
        Mismatch(text, "a Socket.IO packet");
    return 0;
}
