// Play across a LAN: the dev server listens on every address, as `scripts/play --host` starts it, and two
// game processes find it by --server alone (loopback here), pair in an arena and see each other's move.
#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

TEST(E2eLanPlay, TwoGamesFindTheServerByOneAddressPairAndExchangeAMove) {
    auto options = Options();
    options.lan = true;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    const std::vector<std::string> args = {"--server", "http://127.0.0.1:" + std::to_string(server.port())};
    GameProcess ava(args);
    GameProcess bea(args);
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", first, second));

    ASSERT_TRUE(RunBoth(*first, *second, [&] {
        if (first->State()["lockGame"] == true) return false;
        first->Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 1}});
        return !first->State()["availableTiles"].empty();
    }));
    ASSERT_TRUE(first->Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 2}})["ok"]);
    for (GameProcess* game : {first, second})
        EXPECT_TRUE(RunBoth(*first, *second, [&] {
            return game->State()["pawns"][0]["cell"] == json::array({5, 2});
        }));
    EXPECT_TRUE(RunBoth(*first, *second, [&] { return second->State()["turnType"] == "PLAYER"; }));
}
