#pragma once
// The match scene of the match tests with the in-match channel on a fake Socket.IO link: the test plays
// the server's side, seats two players with "join" and relays ticks as the server numbers them.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "MatchFixture.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "match/OnChatObject.h"
#include "net/RealtimeServerManager.h"
#include "net/socketio/Json.h"

namespace OnlineTest {

using Json = socketio::Json;
using Strings = std::vector<std::string>;

inline constexpr const char* kSalt = "abcdefghijkl";
inline constexpr const char* kMe = "device-1";
inline constexpr const char* kRival = "device-2";

// SHA-256 in lower-case hex, worked out here rather than by the code under test.
inline std::string Sha256Hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    char byte[3];
    for (unsigned char c : digest) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += byte;
    }
    return hex;
}

// One event the client wrote: its name, its argument, and the argument's text as it stood on the wire.
struct SentEvent {
    std::string name;
    Json argument;
    std::string text;
};

// The text of the "data" member exactly as written inside the envelope's text.
inline std::string RawData(const std::string& envelope) {
    const auto begin = envelope.find("\"data\":");
    const auto end = envelope.rfind(",\"hash\":");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "";
    return envelope.substr(begin + 7, end - begin - 7);
}

// Bodies of moves and walls as the server relays them.
inline Json MoveBody(int x, int y, const std::string& deviceId) {
    return Json{{"cell", {{"x", x}, {"y", y}}}, {"deviceId", deviceId}};
}
inline Json WallBody(int x, int y, const std::string& deviceId, WallType type,
                     const std::string& name = "Wall-Stone") {
    return Json{{"cell", {{"x", x}, {"y", y}}},
                {"deviceId", deviceId},
                {"wallName", name},
                {"wallType", static_cast<int>(type)}};
}

class OnlineFixture : public MatchTest::MatchFixture {
  protected:
    void SetUp() override {
        savedSettings_ = Settings::Current();
        // The scene's texture manager reads the pictures of the settings' folder: the sources' own.
        Settings::Current().assetsDir = PW_SOURCE_DIR "/assets";
        MatchFixture::SetUp();
        previousSink_ = Log::SetSink([this](Log::Level, std::string_view line) { log.emplace_back(line); });
        Settings::Current().matchSalt = kSalt;
        RealtimeServerManager::ROOM_NAME.clear();
        RealtimeServerManager::MATCH_NAME.clear();
        GameConstant::Matches = {{"match_1_1", 50, 100, 0, 10, 2}, {"match_2_1", 200, 400, 0, 20, 4}};
        GameConstant::MatchName = "match_2_1";
        GameConstant::Assets = {{1, AssetType::PIECE, 0, "Mohre-Blue"},
                                {2, AssetType::PIECE, 0, "Mohre-Green"},
                                {11, AssetType::WALL, 0, "Wall-Stone"}};
        Models::User user = Models::User::Instance();
        user.wallId = 11;
        Models::User::SetInstance(user);

        gm->onDesignEvent = [this](const std::string& e) { events.push_back(e); };
        gm->onCoinSink = [this](int amount, const std::string& type, const std::string& id) {
            events.push_back("sink " + std::to_string(amount) + " " + type + " " + id);
        };

        Frame();
        link = &env->Last();
        link->Handshake();
        Frame();
        link->TakeSent();
    }

    // The in-match channel on a fake link, handed to the match as the scene's channel.
    void AddServices(Services& services) override {
        env = std::make_shared<socketio::fake::FakeEnvironment>();
        channelGo = &SceneManager::Root().AddChild("RealtimeServerManager");
        channel = &channelGo->AddComponent<RealtimeServerManager>();
        channel->socketUri = "http://127.0.0.1:8081";
        channel->socketEnvironment = env;
        services.matchChannel = channel;
    }

    void TearDown() override {
        RealtimeServerManager::ROOM_NAME.clear();
        RealtimeServerManager::MATCH_NAME.clear();
        GameConstant::Matches.clear();
        GameConstant::MatchName.clear();
        GameConstant::Assets.clear();
        MatchFixture::TearDown();
        env->RunPosted();
        Dispatcher::Drain();
        Settings::Current() = savedSettings_;
        Log::SetSink(previousSink_);
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            env->RunPosted();
            Step();
            env->RunPosted();
        }
    }
    void Seconds(double seconds) { Frame(static_cast<int>(seconds * 60 + 0.5)); }

    static Json User(const std::string& deviceId, const std::string& name, std::uint32_t pieceId,
                     bool isBot = false) {
        return Json{{"deviceId", deviceId},
                    {"name", name},
                    {"isBot", isBot},
                    {"matchId", "R"},
                    {"pieceId", pieceId},
                    {"wallId", 11},
                    {"userAvatars", Json::array()}};
    }

    // The server seats the two players in room "R"; `meFirst` puts this device on pawn 0.
    void Join(bool meFirst, bool botRival = false) {
        Json me = User(kMe, "Sara", 1);
        Json rival = User(botRival ? "robot" : kRival, "Nima", 2, botRival);
        Emit("join", Json::array({meFirst ? Json::array({me, rival}) : Json::array({rival, me})}));
    }

    // Seats the players and opens the online match; its first frame runs the set-up.
    void StartOnline(bool meFirst, bool botRival = false) {
        Join(meFirst, botRival);
        setup = MatchSetup::OnlineMatch();
        StartMatch();
        Frame();
        link->TakeSent();
    }

    void Emit(const std::string& event, const Json& args) {
        auto packet = Json::array({event});
        for (const auto& arg : args) packet.push_back(arg);
        link->Receive("42" + packet.dump());
        Frame();
    }

    // The server relays a tick of the given type and body to this device.
    void Relay(int tickNumber, Models::TickType type, const Json& data) {
        static const char* names[] = {"move", "addWall", "timeOut"};
        Emit(names[static_cast<int>(type)],
             Json::array(
                 {Json{{"tickNumber", tickNumber}, {"tickType", static_cast<int>(type)}, {"data", data}}}));
    }

    std::vector<SentEvent> Sent() {
        env->RunPosted();
        std::vector<SentEvent> sent;
        for (const auto& frame : link->TakeSent()) {
            if (frame.rfind("42", 0) != 0) continue;
            const std::string body = frame.substr(2);
            auto packet = Json::parse(body);
            SentEvent event{packet.at(0).get<std::string>(), packet.size() > 1 ? packet[1] : Json(), ""};
            // The argument's text: the packet without its leading ["name", and trailing ].
            const std::string head = "[" + Json(event.name).dump() + ",";
            if (packet.size() > 1) event.text = body.substr(head.size(), body.size() - head.size() - 1);
            sent.push_back(std::move(event));
        }
        return sent;
    }

    std::shared_ptr<socketio::fake::FakeEnvironment> env;
    socketio::fake::FakeLink* link = nullptr;
    SceneObject* channelGo = nullptr;
    RealtimeServerManager* channel = nullptr;
    Strings log;
    Strings events;

  private:
    Log::Sink previousSink_;
    Settings savedSettings_;
};

}  // namespace OnlineTest
