// A Socket.IO session fed what a server could send: the input is a list of frames, one a line, received
// in order with a second of stepped time after each, on a session that had joined the lobby namespace and
// asked for one acknowledgement. Whatever arrives, the session keeps its own frames well formed and its
// state consistent, and it can still close.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Fakes.h"
#include "net/socketio/Session.h"
#include "net/socketio/SocketIoPacket.h"

namespace {

using namespace socketio;

class CountingListener : public SessionListener {
  public:
    void OnConnect() override { ++connects; }
    void OnDisconnect(const std::string&) override { ++disconnects; }
    void OnClose(const std::string&) override {}
    void OnError(const Json&) override {}
    void OnEvent(const std::string&, const Json&, std::optional<AckToken>) override {}

    int connects = 0;
    int disconnects = 0;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// Everything the session writes is an Engine.IO packet; its messages are Socket.IO packets.
void CheckSent(fake::FakeEnvironment& env) {
    for (const auto& link : env.links)
        for (const auto& frame : link->TakeSent()) {
            auto packet = engineio::Decode(frame);
            if (!packet) Fail("the session wrote a frame that is no Engine.IO packet: " + frame);
            if (packet->type == engineio::PacketType::Message && !packet::Decode(packet->data).packet)
                Fail("the session wrote a message that is no Socket.IO packet: " + frame);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fake::FakeEnvironment env;
    CountingListener listener;
    Options options;
    auto session = std::make_unique<Session>(*MakeEndpoint("http://127.0.0.1:8082/lobby", options.path, {}),
                                             options, env, listener);
    session->Connect();
    env.Last().Handshake();
    env.Last().Receive("40/lobby,");
    bool acked = false;
    session->Emit("check", Json::array({{{"userId", 7}}}), [&](bool, const Json&) { acked = true; });

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const auto end = input.find('\n');
        const std::string frame(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        // A frame for a link the session has already left goes nowhere, as on a real socket.
        env.Last().Receive(frame);
        env.clock.Advance(fake::milliseconds(1000));
        CheckSent(env);
        if (listener.disconnects > listener.connects) Fail("more disconnects than connections");
    }
    session->Emit("check", Json::array({1}));
    session->Close();
    env.clock.Advance(fake::milliseconds(60000));
    CheckSent(env);
    if (session->GetState() != Session::State::Closed) Fail("the session did not close");
    session.reset();
    if (!acked && env.clock.Pending() != 0) Fail("timers outlive the session");
    return 0;
}
