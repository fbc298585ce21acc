// Play across a LAN: the dev server listens on every address, as `scripts/play --host` starts it, and two
// game processes find it by --server alone (loopback here), pair in an arena and see each other's move.
#include <cstdio>

#include "MenuFlow.h"

using namespace MenuFlow;

namespace {
// Whether something listens on every IPv4 address at port (the kernel's socket table; nothing is sent).
bool ListensOnAllAddresses(int port) {
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "00000000:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;
    }
    return false;
}
}  // namespace

TEST(E2eLanPlay, TwoGamesFindTheServerByOneAddressPairAndExchangeAMove) {
    auto options = Options();
    options.lan = true;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    for (int offset : {0, 1, 2}) EXPECT_TRUE(ListensOnAllAddresses(server.port() + offset)) << offset;
    const std::vector<std::string> args = {"--server", "http://127.0.0.1:" + std::to_string(server.port())};
    GameProcess ava(args);
    GameProcess bea(args);
    MeetAndExchangeAMove(ava, bea);
}
