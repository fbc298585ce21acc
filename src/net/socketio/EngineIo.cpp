/*
 * Packs and unpacks Engine.IO frames, a type digit followed by the payload, and reads the
 * heartbeat periods from the handshake JSON. No state is kept between calls.
 */
#include "net/socketio/EngineIo.h"

#include "net/BoundedJson.h"
#include "net/socketio/Json.h"

namespace socketio::engineio {

namespace {
// A day: anything longer is not a heartbeat period but a broken server.
constexpr std::int64_t kMaxPeriodMs = 24 * 60 * 60 * 1000;

// Accepts whole numbers from 1 to 86,400,000; a string such as "25000" or a fraction is refused,
// and so is zero.
std::optional<std::chrono::milliseconds> Period(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    const auto ms = it->get<std::int64_t>();
    if (ms <= 0 || ms > kMaxPeriodMs) return std::nullopt;
    return std::chrono::milliseconds(ms);
}
}  // namespace

std::string Encode(PacketType type, std::string_view data) {
    std::string frame;
    frame.reserve(1 + data.size());
    frame.push_back(static_cast<char>('0' + static_cast<int>(type)));
    frame.append(data);
    return frame;
}

// "4abc" gives type 4 with data "abc", and a lone "2" gives type 2 with empty data. The digit
// check keeps the cast within types 0 to 6.
std::optional<Packet> Decode(std::string_view frame) {
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return Packet{static_cast<PacketType>(frame[0] - '0'), std::string(frame.substr(1))};
}

std::optional<Handshake> ParseHandshake(std::string_view data) {
    const auto object = ParseBoundedJson<Json>(data);
    if (!object.is_object()) return std::nullopt;
    auto sid = object.find("sid");
    if (sid == object.end() || !sid->is_string()) return std::nullopt;
    const auto interval = Period(object, "pingInterval");
    const auto timeout = Period(object, "pingTimeout");
    // Both periods are required; no default replaces a missing or refused one.
    if (!interval || !timeout) return std::nullopt;
    return Handshake{sid->get<std::string>(), *interval, *timeout};
}

}  // namespace socketio::engineio
