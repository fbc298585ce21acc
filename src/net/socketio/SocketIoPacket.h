#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/socketio/Json.h"

// Socket.IO protocol revision 4, the text form carried in an Engine.IO message:
// <type>[<attachments>-][<namespace>,][<ack id>][<JSON>]. The namespace is written only when it is not "/".
namespace socketio::packet {

enum class Type {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    Error = 4,
    BinaryEvent = 5,
    BinaryAck = 6
};

struct Packet {
    Type type = Type::Event;
    std::string nsp = "/";  // without any query the namespace was requested with
    std::optional<std::uint64_t> ackId;
    std::optional<Json> data;
};

// Ack ids longer than this are refused on reading, so that no count can overflow.
constexpr std::size_t kMaxAckIdDigits = 15;

// Invalid UTF-8 in a string is replaced rather than sent: the server closes a link on an invalid text frame.
// An ack id is written for EVENT and ACK packets only, the two types that carry one.
std::string Encode(const Packet& packet);

struct Decoded {
    std::optional<Packet> packet;
    std::string error;  // why a frame was refused, for the log
};

// Binary packets are refused: this client neither sends nor expects attachments. EVENT and ACK data must be a
// JSON array, and an EVENT array must start with the event name. Digits after the namespace are an ack id
// only in EVENT and ACK packets; in the others they are the start of the data. A packet that holds a NUL
// byte is refused. Decode(Encode(p)) gives p back for every packet that Decode can give.
Decoded Decode(std::string_view text);

// The packet of an event: data is [name, args...].
Packet MakeEvent(std::string_view nsp, std::string_view name, const Json& args,
                 std::optional<std::uint64_t> ackId = std::nullopt);

}  // namespace socketio::packet
