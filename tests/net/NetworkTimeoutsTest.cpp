// The network time-outs as settings: what the shipped file and a player's members give the request layer
// and the channels, and what is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/NetworkTimeouts.h"

using namespace std::chrono_literals;

namespace {

Settings From(const char* json) {
    Settings settings;
    settings.FromJson(nlohmann::json::parse(json));
    return settings;
}

TEST(NetworkTimeouts, TheShippedSettingsKeepTheLayersOwnDefaults) {
    Settings shipped;
    ASSERT_TRUE(shipped.Load(PW_SOURCE_DIR "/config/settings.json"));
    const HttpLimits http = HttpLimitsFrom(shipped.timeouts);
    EXPECT_EQ(http.connectTimeout, HttpLimits{}.connectTimeout);
    EXPECT_EQ(http.lowSpeedTime, HttpLimits{}.lowSpeedTime);
    EXPECT_EQ(http.lowSpeedTime, 20s);
    EXPECT_EQ(http.lowSpeedBytesPerSecond, HttpLimits{}.lowSpeedBytesPerSecond);
    EXPECT_EQ(http.maxReplyBytes, HttpLimits{}.maxReplyBytes);
    const socketio::Options channel = ChannelOptionsFrom(shipped.timeouts);
    EXPECT_EQ(channel.timeout, socketio::Options{}.timeout);
    EXPECT_EQ(channel.ackTimeout, socketio::Options{}.ackTimeout);
    EXPECT_EQ(channel.path, socketio::Options{}.path);
    EXPECT_EQ(channel.reconnection, socketio::Options{}.reconnection);
}

TEST(NetworkTimeouts, EachMemberOverridesItsOwnTimeOut) {
    const Settings settings = From(
        R"({"timeouts": {"httpConnectSeconds": 0.25, "httpStallSeconds": 1.2, "channelAckSeconds": 3}})");
    const HttpLimits http = HttpLimitsFrom(settings.timeouts);
    EXPECT_EQ(http.connectTimeout, 250ms);
    EXPECT_EQ(http.lowSpeedTime, 2s) << "the stall is counted in whole seconds, rounded up";
    const socketio::Options channel = ChannelOptionsFrom(settings.timeouts);
    EXPECT_EQ(channel.ackTimeout, 3000ms);
    EXPECT_EQ(channel.timeout, socketio::Options{}.timeout) << "a member not given keeps its default";

    Settings layered = settings;
    layered.FromJson(nlohmann::json::parse(R"({"timeouts": {"channelConnectSeconds": 4}})"));
    EXPECT_EQ(layered.timeouts.channelConnect, 4000ms);
    EXPECT_EQ(layered.timeouts.httpConnect, 250ms) << "a later file overrides member by member";
}

TEST(NetworkTimeouts, AValueThatIsNoPositiveNumberOfSecondsIsIgnoredAndLogged) {
    std::vector<std::string> warnings;
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    for (const char* value : {"0", "-5", "\"10\"", "null", "true", "1e9", "[1]"}) {
        SCOPED_TRACE(value);
        warnings.clear();
        const Settings settings =
            From((std::string(R"({"timeouts": {"httpStallSeconds": )") + value + "}}").c_str());
        EXPECT_EQ(settings.timeouts.httpStall, Settings{}.timeouts.httpStall);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("httpStallSeconds"), std::string::npos) << warnings[0];
    }
    warnings.clear();
    EXPECT_EQ(From(R"({"timeouts": 5})").timeouts.httpStall, Settings{}.timeouts.httpStall);
    EXPECT_EQ(warnings.size(), 1u);
    Log::SetSink(nullptr);
}

}  // namespace
