#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "net/ServerAddress.h"

namespace {

// The shipped layout: the REST API, the two channels on the next ports, the gateway on the REST server.
Settings Defaults() {
    Settings s;
    s.serverUri = "http://127.0.0.1:8080";
    s.matchSocketUri = "http://127.0.0.1:8081";
    s.lobbySocketUri = "http://127.0.0.1:8082";
    s.gatewayUri = "http://127.0.0.1:8080";
    s.gatewayRedirectUri = "http://127.0.0.1:8080/payment/result?user_token=";
    return s;
}

struct Derived {
    const char* base;
    const char* serverUri;
    const char* matchSocketUri;
    const char* lobbySocketUri;
    const char* gatewayUri;
    const char* gatewayRedirectUri;
};

TEST(ServerAddress, TheOtherAddressesFollowTheBaseAsTheDefaultsLayThemOut) {
    const Derived cases[] = {
        {"http://192.168.1.20:9000", "http://192.168.1.20:9000", "http://192.168.1.20:9001",
         "http://192.168.1.20:9002", "http://192.168.1.20:9000",
         "http://192.168.1.20:9000/payment/result?user_token="},
        {"https://games.example:8443/api", "https://games.example:8443/api", "https://games.example:8444",
         "https://games.example:8445", "https://games.example:8443",
         "https://games.example:8443/payment/result?user_token="},
        {"http://[::1]:7000/", "http://[::1]:7000", "http://[::1]:7001", "http://[::1]:7002",
         "http://[::1]:7000", "http://[::1]:7000/payment/result?user_token="},
        {"http://lan-host", "http://lan-host:80", "http://lan-host:81", "http://lan-host:82",
         "http://lan-host:80", "http://lan-host:80/payment/result?user_token="},
    };
    for (const auto& c : cases) {
        std::string error;
        auto address = ServerAddress::Parse(c.base, error);
        ASSERT_TRUE(address) << c.base << ": " << error;
        Settings s = Defaults();
        address->Apply(s);
        EXPECT_EQ(s.serverUri, c.serverUri) << c.base;
        EXPECT_EQ(s.matchSocketUri, c.matchSocketUri) << c.base;
        EXPECT_EQ(s.lobbySocketUri, c.lobbySocketUri) << c.base;
        EXPECT_EQ(s.gatewayUri, c.gatewayUri) << c.base;
        EXPECT_EQ(s.gatewayRedirectUri, c.gatewayRedirectUri) << c.base;
    }
}

TEST(ServerAddress, AnAddressTheDefaultsPutOnAnotherHostStaysWhereItIs) {
    Settings s = Defaults();
    s.gatewayUri = "https://pay.example/gateway";
    std::string error;
    ServerAddress::Parse("http://10.0.0.5:8080", error)->Apply(s);
    EXPECT_EQ(s.gatewayUri, "https://pay.example/gateway");
    EXPECT_EQ(s.lobbySocketUri, "http://10.0.0.5:8082");
}

TEST(ServerAddress, WhatIsNoPlainHttpAddressIsRefusedWithAReason) {
    for (const char* text : {"", "192.168.1.20:8080", "ftp://192.168.1.20", "file:///etc/passwd", "http://",
                             "not an address", "http://user:secret@host:8080", "http://host:8080/?x=1",
                             "http://host:8080/#top", "javascript:alert(1)"}) {
        std::string error;
        EXPECT_FALSE(ServerAddress::Parse(text, error)) << text;
        EXPECT_NE(error.find("--server"), std::string::npos) << text << ": " << error;
    }
}

}  // namespace
