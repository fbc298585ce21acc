/*
 * Pins down the text formats and calculations beneath a session with literal input and output:
 * Engine.IO frames, the Socket.IO packets inside them, the address for the upgrade request and the
 * reconnection delays. These are plain function calls without link or clock, so most tests are
 * tables, with SCOPED_TRACE naming the row that fails. A frame has two layers: engineio::Decode
 * takes off the first digit, and what follows in a message is the text packet::Decode splits into
 * type, namespace, id and JSON. Malformed input gives an empty result, and for packets an error
 * text as well.
 */
#include <gtest/gtest.h>

#include "net/socketio/Backoff.h"
#include "net/socketio/Endpoint.h"
#include "net/socketio/EngineIo.h"
#include "net/socketio/SocketIoPacket.h"

namespace socketio {
namespace {

using json = Json;
using std::chrono::milliseconds;

TEST(SocketIoEngineIo, EncodesTypeDigitAndData) {
    EXPECT_EQ(engineio::Encode(engineio::PacketType::Ping), "2");
    // The 4 is the engine's own digit; the 2 already belongs to the packet inside, which is passed
    // through untouched.
    EXPECT_EQ(engineio::Encode(engineio::PacketType::Message, R"(2["move",{"x":3}])"),
              R"(42["move",{"x":3}])");
    EXPECT_EQ(engineio::Encode(engineio::PacketType::Pong, "probe"), "3probe");
}

TEST(SocketIoEngineIo, DecodesEveryTypeAndRefusesOthers) {
    struct Case {
        const char* frame;
        bool valid;
        engineio::PacketType type;
        const char* data;
    };
    const Case cases[] = {
        {"0{\"sid\":\"x\"}", true, engineio::PacketType::Open, "{\"sid\":\"x\"}"},
        {"1", true, engineio::PacketType::Close, ""},
        {"3", true, engineio::PacketType::Pong, ""},
        {"40", true, engineio::PacketType::Message, "0"},
        {"6", true, engineio::PacketType::Noop, ""},
        {"", false, {}, ""},
        {"7", false, {}, ""},
        {"b4AAAA", false, {}, ""},  // base64 binary
        {"x42", false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const auto packet = engineio::Decode(c.frame);
        // Has to be fatal: if a valid frame were refused, the lines below would dereference an
        // empty optional.
        ASSERT_EQ(packet.has_value(), c.valid);
        // Refused rows carry placeholders for type and data, so there is nothing more to compare.
        if (!c.valid) continue;
        EXPECT_EQ(packet->type, c.type);
        EXPECT_EQ(packet->data, c.data);
    }
}

TEST(SocketIoEngineIo, ParsesHandshakeAndRefusesBrokenOnes) {
    // Fields beyond the id and the two times, such as upgrades and maxPayload, do not get in the
    // way.
    const auto handshake = engineio::ParseHandshake(
        R"({"sid":"Lbo5JLzTotvW3g2LAAAA","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->sid, "Lbo5JLzTotvW3g2LAAAA");
    EXPECT_EQ(handshake->pingInterval, milliseconds(25000));
    EXPECT_EQ(handshake->pingTimeout, milliseconds(20000));

    // The heartbeat runs on both times, so one that is missing, not a number, zero, negative or
    // absurdly long refuses the whole handshake instead of being replaced by a default.
    for (const char* broken : {
             R"({"upgrades":[],"pingInterval":25000,"pingTimeout":20000})",       // no sid
             R"({"sid":7,"pingInterval":25000,"pingTimeout":20000})",             // sid not a string
             R"({"sid":"a","pingInterval":"25000","pingTimeout":20000})",         // time as text
             R"({"sid":"a","pingInterval":25000})",                               // no timeout
             R"({"sid":"a","pingInterval":0,"pingTimeout":20000})",               // zero
             R"({"sid":"a","pingInterval":25000,"pingTimeout":-1})",              // negative
             R"({"sid":"a","pingInterval":25000,"pingTimeout":99999999999999})",  // absurd
             R"(["sid","a"])",
             R"({"sid":"a",)",
             "",
         }) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(engineio::ParseHandshake(broken));
    }
}

TEST(SocketIoPacketCodec, EncodesEventsAcksAndControlPackets) {
    // The name becomes the first element of the array and the arguments follow it. The root
    // namespace is left out of the text, while another one is written with a comma behind it, as
    // in 2/lobby,7.
    EXPECT_EQ(packet::Encode(packet::MakeEvent("/", "move", json::array({{{"x", 3}}}))),
              R"(2["move",{"x":3}])");
    EXPECT_EQ(packet::Encode(packet::MakeEvent("/", "reject", json::array())), R"(2["reject"])");
    EXPECT_EQ(packet::Encode(packet::MakeEvent("/", "move", json::array({1, "a"}), 1)),
              R"(21["move",1,"a"])");
    EXPECT_EQ(packet::Encode(packet::MakeEvent("/lobby", "a", json::array({true}), 7)),
              R"(2/lobby,7["a",true])");

    packet::Packet control;
    control.type = packet::Type::Connect;
    control.nsp = "/lobby";
    EXPECT_EQ(packet::Encode(control), "0/lobby,");
    // The object is reused, so the namespace has to be set back to the root to get the bare digit.
    control.type = packet::Type::Disconnect;
    control.nsp = "/";
    EXPECT_EQ(packet::Encode(control), "1");

    // The namespace keeps its default, which encodes as the root. An empty array is still written
    // out: 312[] is type 3, id 12 and no values.
    packet::Packet ack;
    ack.type = packet::Type::Ack;
    ack.ackId = 12;
    ack.data = json::array();
    EXPECT_EQ(packet::Encode(ack), "312[]");
}

// The bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement character; ff cannot occur in
// valid UTF-8.
TEST(SocketIoPacketCodec, KeepsTextValidUtf8) {
    // Persian goes out as raw UTF-8, not as \u escapes.
    EXPECT_EQ(packet::Encode(packet::MakeEvent("/", "chat", json::array({"سلام"}))), "2[\"chat\",\"سلام\"]");
    // A broken byte is replaced, so the frame stays valid UTF-8 and nothing throws.
    EXPECT_EQ(packet::Encode(packet::MakeEvent("/", "chat", json::array({std::string("a\xff")}))),
              "2[\"chat\",\"a\xEF\xBF\xBD\"]");
}

TEST(SocketIoPacketCodec, DecodesLiteralVectors) {
    struct Case {
        const char* text;
        packet::Type type;
        const char* nsp;
        // Optional because 0 is a real id: 30[1,"b"] answers request 0, which differs from a
        // packet without an id.
        std::optional<std::uint64_t> ackId;
        const char* data;  // JSON, or null for none
    };
    // In 312[] the digits after the type give id 12. A query behind the namespace, as in
    // /lobby?token=x, is cut off and does not become part of the name.
    const Case cases[] = {
        {R"(2["move",{"x":3}])", packet::Type::Event, "/", std::nullopt, R"(["move",{"x":3}])"},
        {R"(21["move",{}])", packet::Type::Event, "/", 1, R"(["move",{}])"},
        {R"(2/lobby,7["a"])", packet::Type::Event, "/lobby", 7, R"(["a"])"},
        {R"(2["join",[{"name":"علی"}]])", packet::Type::Event, "/", std::nullopt,
         R"(["join",[{"name":"علی"}]])"},
        {"0", packet::Type::Connect, "/", std::nullopt, nullptr},
        {"0/lobby,", packet::Type::Connect, "/lobby", std::nullopt, nullptr},
        {"0/lobby?token=x,", packet::Type::Connect, "/lobby", std::nullopt, nullptr},
        {"1", packet::Type::Disconnect, "/", std::nullopt, nullptr},
        {"1/lobby,", packet::Type::Disconnect, "/lobby", std::nullopt, nullptr},
        {R"(4"Invalid namespace")", packet::Type::Error, "/", std::nullopt, R"("Invalid namespace")"},
        {R"(4/lobby,{"message":"no"})", packet::Type::Error, "/lobby", std::nullopt, R"({"message":"no"})"},
        {"312[]", packet::Type::Ack, "/", 12, "[]"},
        {R"(30[1,"b"])", packet::Type::Ack, "/", 0, R"([1,"b"])"},
        // Only events and acks carry an id: other digits are the data.
        {"45", packet::Type::Error, "/", std::nullopt, "5"},
        {"4/lobby,12.5", packet::Type::Error, "/lobby", std::nullopt, "12.5"},
        {"0/lobby,7", packet::Type::Connect, "/lobby", std::nullopt, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = packet::Decode(c.text);
        ASSERT_TRUE(decoded.packet) << decoded.error;
        EXPECT_EQ(decoded.packet->type, c.type);
        EXPECT_EQ(decoded.packet->nsp, c.nsp);
        EXPECT_EQ(decoded.packet->ackId, c.ackId);
        if (c.data) {
            ASSERT_TRUE(decoded.packet->data);
            // Compared as parsed JSON, so spacing and key order play no part.
            EXPECT_EQ(*decoded.packet->data, json::parse(c.data));
        } else {
            EXPECT_FALSE(decoded.packet->data);
        }
    }
}

// An event needs an array that starts with a string, and an ack needs both an id and an array. The
// last row has an id of sixteen digits, which would fit in 64 bits and is refused all the same.
TEST(SocketIoPacketCodec, RefusesMalformedPackets) {
    for (const char* text : {
             "",
             "7",
             "x",
             R"(2{"a":1})",
             R"(2"move")",
             "2[]",
             "2[1]",
             "2",
             R"(2["move")",
             "2[\"a\"]]",
             R"(51-["a",{"_placeholder":true,"num":0}])",  // binary
             R"(2["e","\udc00"])",                         // lone surrogate, as Node escapes it
             "3",
             R"(31{"a":1})",
             "31234567890123456[]",
         }) {
        SCOPED_TRACE(text);
        const auto decoded = packet::Decode(text);
        EXPECT_FALSE(decoded.packet);
        EXPECT_FALSE(decoded.error.empty());
    }
}

// Every packet that decodes comes back from its encoding unchanged, bare numbers as data included.
TEST(SocketIoPacketCodec, DecodesWhatItEncodes) {
    // A null pointer stands for a packet without data, which is not the same as one that carries a
    // JSON null.
    auto make = [](packet::Type type, const char* nsp, std::optional<std::uint64_t> id, const char* data) {
        return packet::Packet{type, nsp, id, data ? std::optional<json>(json::parse(data)) : std::nullopt};
    };
    const packet::Packet cases[] = {
        make(packet::Type::Error, "/", std::nullopt, "5"),
        make(packet::Type::Error, "/", std::nullopt, "-3"),
        make(packet::Type::Error, "/lobby", std::nullopt, "0.25"),
        make(packet::Type::Connect, "/", std::nullopt, "42"),
        make(packet::Type::Disconnect, "/lobby", std::nullopt, "1e3"),
        make(packet::Type::Event, "/", 17, R"(["a",5])"),
        make(packet::Type::Event, "/lobby", std::nullopt, R"(["a",{"x":[1,2]}])"),
        make(packet::Type::Ack, "/", 0, "[7]"),
        make(packet::Type::Connect, "/lobby", std::nullopt, nullptr),
    };
    // The round trip is checked on values and not on text, so 1e3 may come out of the encoder
    // written another way.
    for (const auto& p : cases) {
        const std::string text = packet::Encode(p);
        SCOPED_TRACE(text);
        const auto back = packet::Decode(text);
        ASSERT_TRUE(back.packet) << back.error;
        EXPECT_EQ(back.packet->type, p.type);
        EXPECT_EQ(back.packet->nsp, p.nsp);
        EXPECT_EQ(back.packet->ackId, p.ackId);
        EXPECT_EQ(back.packet->data, p.data);
    }
    // An id given to a packet type without one is not written, so it cannot turn into data.
    EXPECT_EQ(packet::Encode(make(packet::Type::Error, "/", 4, "5")), "45");
}

TEST(SocketIoPacketCodec, RefusesPacketsWithANulByte) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes behind an embedded NUL, where a plain literal would end the
    // string early. The NUL stands behind a complete packet, between two, right after the type
    // digit and inside a namespace.
    for (const std::string& text :
         {R"(2["move",{"x":3}])"s + '\0', R"(2["move",{"x":3}])"s + '\0' + R"(["chat"])",
          "2\0"s + R"(["move"])", "4"s + '\0', "0/lo\0bby,"s}) {
        const auto decoded = packet::Decode(text);
        EXPECT_FALSE(decoded.packet) << text;
        EXPECT_NE(decoded.error.find("NUL"), std::string::npos) << decoded.error;
    }
}

TEST(SocketIoPacketCodec, RefusesPayloadsNestedTooDeeplyToCopySafely) {
    // Nests empty arrays as the event's single argument: depth 2 gives 2["e",[[]]].
    auto event = [](int depth) {
        return "2[\"e\"," + std::string(depth, '[') + std::string(depth, ']') + "]";
    };
    // Copying nested JSON usually recurses once per level, so 100000 levels could exhaust the
    // stack. The test fixes the limit just to somewhere between 60 and that number.
    const auto deep = packet::Decode(event(100000));
    EXPECT_FALSE(deep.packet);
    EXPECT_NE(deep.error.find("deeply"), std::string::npos) << deep.error;
    const auto fine = packet::Decode(event(60));
    ASSERT_TRUE(fine.packet);
    // The two elements are the event name and the nested argument.
    EXPECT_EQ(fine.packet->data->size(), 2u);
}

TEST(SocketIoEndpoint, BuildsTheUpgradeTarget) {
    const auto plain = MakeEndpoint("http://127.0.0.1:8081", "/socket.io/", {});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->secure);
    EXPECT_EQ(plain->host, "127.0.0.1");
    EXPECT_EQ(plain->port, "8081");
    EXPECT_EQ(plain->target, "/socket.io/?EIO=3&transport=websocket");
    EXPECT_EQ(plain->nsp, "/");

    // Without a port in the address, https implies 443.
    const auto secure = MakeEndpoint("https://play.example.com", "/socket.io/", {});
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->secure);
    EXPECT_EQ(secure->port, "443");

    // The address's path becomes the namespace and stays out of the target, whose path is the
    // second argument with its missing slashes added. The address's own query comes first and the
    // given pairs follow in their order. Values are percent-encoded byte by byte: a space is %20,
    // and the first Persian letter is %D9%81.
    const auto withNamespace =
        MakeEndpoint("ws://localhost:9000/lobby?v=26", "socket.io", {{"token", "a b&c=d"}, {"id", "فارسی"}});
    ASSERT_TRUE(withNamespace);
    EXPECT_EQ(withNamespace->nsp, "/lobby");
    EXPECT_EQ(
        withNamespace->target,
        "/socket.io/?EIO=3&transport=websocket&v=26&token=a%20b%26c%3Dd&id=%D9%81%D8%A7%D8%B1%D8%B3%DB%8C");

    // The brackets are URL syntax that sets the address apart from the port, so host holds the
    // bare address.
    const auto v6 = MakeEndpoint("wss://[::1]:4443/", "/socket.io/", {});
    ASSERT_TRUE(v6);
    EXPECT_TRUE(v6->secure);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, "4443");

    for (const char* refused : {"ftp://127.0.0.1:21", "not an address", "", "http://"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(MakeEndpoint(refused, "/socket.io/", {}));
    }
}

TEST(SocketIoBackoff, MatchesTheOfficialClientsDelays) {
    const BackoffPolicy policy;  // 1000, 5000, 0.5
    struct Case {
        unsigned attempt;
        double random;
        long long ms;
    };
    // The base is 1000 doubled per attempt. Jitter is draw * 0.5 * base, rounded down, added when
    // the draw's tenths digit is odd and taken off when it is even: 0.0999 gives 1000 - 49 = 951.
    // The cap comes last, so attempt 3 with 0.89 gives 8000 - 3560 = 4440; capping first would
    // give 2775.
    const Case cases[] = {
        {0, 0.0, 1000},
        {0, 0.15, 1075},
        {0, 0.8, 600},
        {0, 0.99, 1495},
        {0, 0.0999, 951},
        {1, 0.25, 1750},
        {1, 0.95, 2950},
        {2, 0.45, 3100},
        {2, 0.5, 5000},
        {3, 0.0, 5000},
        {3, 0.9, 5000},
        {3, 0.89, 4440},
        {4, 0.99, 5000},
        {4, 0.49, 5000},
        // Hours of failures: no overflow, no zero delay.
        {1015, 0.4, 5000},
        {1015, 0.5, 5000},
        {4000000000u, 0.2, 5000},
    };
    // Doubling 1000 for 1015 attempts passes the largest double, and an infinite jitter taken from
    // an infinite base is not a number, so the cap has to hold for such counts too.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "attempt " << c.attempt << " random " << c.random);
        EXPECT_EQ(BackoffDelay(policy, c.attempt, c.random).count(), c.ms);
    }
}

TEST(SocketIoBackoff, StaysWithinTheDocumentedRanges) {
    const BackoffPolicy policy;
    // Lowest and highest delay for each attempt: half the base up to one and a half times it, cut
    // at 5000. Attempt 2 has the base 4000, hence 2000 to 5000 and not 6000.
    const std::pair<long long, long long> ranges[] = {{500, 1500}, {1000, 3000}, {2000, 5000}, {4000, 5000}};
    for (unsigned attempt = 0; attempt < 4; ++attempt) {
        for (int i = 0; i < 1000; ++i) {
            const auto ms = BackoffDelay(policy, attempt, i / 1000.0).count();
            EXPECT_GE(ms, ranges[attempt].first);
            EXPECT_LE(ms, ranges[attempt].second);
        }
    }
    // With a jitter of 0 the draw has no effect: 200 * 4 = 800 stays below the cap, and 200 * 8 =
    // 1600 is cut to 1000.
    BackoffPolicy flat{milliseconds(200), milliseconds(1000), 0.0};
    EXPECT_EQ(BackoffDelay(flat, 0, 0.7).count(), 200);
    EXPECT_EQ(BackoffDelay(flat, 2, 0.7).count(), 800);
    EXPECT_EQ(BackoffDelay(flat, 3, 0.7).count(), 1000);
}

}  // namespace
}  // namespace socketio
