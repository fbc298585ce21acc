#pragma once
// A channel component in a scene whose connection runs on the fake Socket.IO environment: the test plays
// the server's side of the link and steps frames by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "net/socketio/Json.h"

template <class Channel>
class ChannelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Dispatcher::BindMainThread();
        Dispatcher::Drain();
        previousSink_ = Log::SetSink([this](Log::Level, std::string_view line) { log.emplace_back(line); });
        savedSettings_ = Settings::Current();
        Settings::Current().matchSalt = "abcdefghijkl";
        env = std::make_shared<socketio::fake::FakeEnvironment>();
        object = &SceneManager::Root().AddChild(kObjectName);
        channel = &object->AddComponent<Channel>();
        channel->socketUri = "http://127.0.0.1:8081";
        channel->socketEnvironment = env;
    }
    void TearDown() override {
        SceneManager::Shutdown();
        env->RunPosted();
        Dispatcher::Drain();
        Settings::Current() = savedSettings_;
        Log::SetSink(previousSink_);
    }

    // One frame of the game, with the network side's pending work done first and after.
    void Frame() {
        env->RunPosted();
        SceneManager::Frame(1 / 60.0f);
        env->RunPosted();
    }

    // Starts the component and completes the handshake of its current link.
    socketio::fake::FakeLink& Connect() {
        Frame();
        auto& link = env->Last();
        link.Handshake();
        Frame();
        link.TakeSent();
        return link;
    }

    // The events the client wrote on a link since the last call, as "name" or "name <argument JSON>".
    static std::vector<std::string> Events(socketio::fake::FakeLink& link) {
        std::vector<std::string> events;
        for (const auto& frame : link.TakeSent()) {
            if (frame.rfind("42", 0) != 0) continue;
            auto packet = socketio::Json::parse(frame.substr(2));
            std::string text = packet.at(0).template get<std::string>();
            for (size_t i = 1; i < packet.size(); ++i) text += " " + packet[i].dump();
            events.push_back(text);
        }
        return events;
    }

    // The server emits an event with the given argument list (JSON array text).
    void Emit(socketio::fake::FakeLink& link, const std::string& event, const std::string& argsText) {
        auto packet = socketio::Json::array({event});
        for (auto& arg : socketio::Json::parse(argsText)) packet.push_back(arg);
        link.Receive("42" + packet.dump());
        Frame();
    }

    static constexpr const char* kObjectName = "Channel";
    std::shared_ptr<socketio::fake::FakeEnvironment> env;
    SceneObject* object = nullptr;
    Channel* channel = nullptr;
    std::vector<std::string> log;

  private:
    Log::Sink previousSink_;
    Settings savedSettings_;
};
