/*
 * Converts between packets and their text form, and builds event packets. Decoding moves one
 * cursor from left to right over type, namespace, ack id and JSON, and then checks what the type
 * requires, so callers can use an accepted event's name or an ack's id without testing again.
 * Refusals come back as a reason, not as an exception.
 */
#include "net/socketio/SocketIoPacket.h"

#include "net/BoundedJson.h"

namespace socketio::packet {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only events and acks carry an ack id. Reading digits as one for the other types would turn a bare number
// as their data ("45", an ERROR whose data is 5) into an id, so encode and decode would disagree.
bool CarriesAckId(Type type) {
    return type == Type::Event || type == Type::Ack;
}

Decoded Refuse(std::string why) {
    return Decoded{std::nullopt, std::move(why)};
}
}  // namespace

std::string Encode(const Packet& packet) {
    // The enum values are the wire digits. An event with id 7 and data ["hi"] in "/chat" becomes
    // 2/chat,7["hi"].
    std::string text(1, static_cast<char>('0' + static_cast<int>(packet.type)));
    if (packet.nsp != "/" && !packet.nsp.empty()) {
        text += packet.nsp;
        // Written even when nothing follows, so a CONNECT for "/chat" is "0/chat,".
        text += ',';
    }
    if (packet.ackId && CarriesAckId(packet.type)) text += std::to_string(*packet.ackId);
    if (packet.data) text += packet.data->dump(-1, ' ', false, Json::error_handler_t::replace);
    return text;
}

Decoded Decode(std::string_view text) {
    if (text.empty() || text[0] < '0' || text[0] > '6') return Refuse("unknown packet type");
    if (text.find('\0') != std::string_view::npos) return Refuse("a NUL byte in the packet");
    Packet packet;
    packet.type = static_cast<Type>(text[0] - '0');
    if (packet.type == Type::BinaryEvent || packet.type == Type::BinaryAck) {
        return Refuse("binary packets are not supported");
    }
    // In 2/chat,7["hi"] the cursor starts at 1, moves to 7 after the comma, to 8 after the id, and
    // the rest is JSON.
    std::size_t i = 1;

    if (i < text.size() && text[i] == '/') {
        const auto comma = text.find(',', i);
        // Without a comma the whole remainder is the namespace, and the packet has neither id nor
        // data.
        const auto end = comma == std::string_view::npos ? text.size() : comma;
        auto nsp = text.substr(i, end - i);
        if (const auto query = nsp.find('?'); query != std::string_view::npos) nsp = nsp.substr(0, query);
        packet.nsp = std::string(nsp);
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }

    const std::size_t idStart = i;
    while (CarriesAckId(packet.type) && i < text.size() && IsDigit(text[i])) ++i;
    if (i > idStart) {
        if (i - idStart > kMaxAckIdDigits) return Refuse("ack id too long");
        // At most 15 digits get here, which fit in 64 bits, so the conversion cannot throw.
        packet.ackId = std::stoull(std::string(text.substr(idStart, i - idStart)));
    }

    if (i < text.size()) {
        auto data = ParseBoundedJson<Json>(text.substr(i));
        if (data.is_discarded()) return Refuse("payload is not JSON or nests too deeply");
        const bool needsArray = packet.type == Type::Event || packet.type == Type::Ack;
        if (needsArray && !data.is_array()) return Refuse("payload is not an array");
        packet.data = std::move(data);
    }

    // The emptiness test must come before the element access. Data is known to be an array here,
    // since other JSON was refused above.
    if (packet.type == Type::Event &&
        (!packet.data || packet.data->empty() || !(*packet.data)[0].is_string())) {
        return Refuse("event without a name");
    }
    if (packet.type == Type::Ack && !packet.ackId) return Refuse("ack without an id");
    return Decoded{std::move(packet), {}};
}

Packet MakeEvent(std::string_view nsp, std::string_view name, const Json& args,
                 std::optional<std::uint64_t> ackId) {
    Json data = Json::array();
    data.push_back(name);
    // An array is spread into separate arguments. To send an array as one argument, wrap it:
    // [[1,2]] gives [name,[1,2]].
    if (args.is_array()) {
        for (const auto& arg : args) data.push_back(arg);
    } else {
        data.push_back(args);
    }
    return Packet{Type::Event, std::string(nsp), ackId, std::move(data)};
}

}  // namespace socketio::packet
