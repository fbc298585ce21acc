// A game stopped mid-match (killed, as by a crash or a restarted computer) and started again: after its
// sign-in it is back in its match with every move of it, and play goes on; when the server settled the
// match meanwhile, it says how the match ended.
#include <memory>

#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

json Pawn(GameProcess& game, int index) {
    return game.State()["pawns"][index]["cell"];
}

// Ava and Bea meet and the first of them steps; then the second's game is killed and started again on its
// own data directory. Leaves `restarted` in place of the killed game, signed in again.
struct Restart {
    DevServer server{Options()};
    TempDir avaDir, beaDir;
    std::unique_ptr<GameProcess> ava, bea;
    GameProcess* first = nullptr;
    std::unique_ptr<GameProcess>* second = nullptr;

    void MeetStepAndKillTheSecond() {
        ASSERT_EQ(server.error(), "");
        ava = std::make_unique<GameProcess>(Args(server), avaDir.dataDir(), true);
        bea = std::make_unique<GameProcess>(Args(server), beaDir.dataDir(), true);
        GameProcess* one = nullptr;
        GameProcess* two = nullptr;
        ASSERT_NO_FATAL_FAILURE(MeetInArena(*ava, *bea, "match_2_1", one, two));
        first = one;
        second = two == ava.get() ? &ava : &bea;
        ASSERT_TRUE(StepPawn(*first, **second, {5, 1}, {5, 2}));
        ASSERT_TRUE(RunBoth(*first, **second, [&] { return Pawn(**second, 0) == json::array({5, 2}); }));
        (*second)->Kill();
    }
    void StartTheSecondAgain() {
        const std::string dir = (*second)->dataDir();
        *second = std::make_unique<GameProcess>(Args(server), dir, true);
    }
};

TEST(E2eOnlineRestart, AGameKilledMidMatchIsBackInItAfterItsNextStartAndPlayGoesOn) {
    Restart r;
    ASSERT_NO_FATAL_FAILURE(r.MeetStepAndKillTheSecond());
    r.StartTheSecondAgain();
    GameProcess& second = **r.second;
    ASSERT_TRUE(RunBoth(*r.first, second, [&] {
        return InMatch(second) && Pawn(second, 0) == json::array({5, 2});
    })) << "the restarted game is not back in its match with its moves";
    EXPECT_EQ(Pawn(second, 1), json::array({5, 9}));
    ASSERT_TRUE(StepPawn(second, *r.first, {5, 9}, {5, 8}));
    ASSERT_TRUE(RunBoth(*r.first, second, [&] { return Pawn(*r.first, 1) == json::array({5, 8}); }));
    ASSERT_TRUE(StepPawn(*r.first, second, {5, 2}, {5, 3}));
    ASSERT_TRUE(RunBoth(*r.first, second, [&] { return Pawn(second, 0) == json::array({5, 3}); }));
    EXPECT_EQ(r.first->Quit(), 0);
    EXPECT_EQ(second.Quit(), 0);
}

TEST(E2eOnlineRestart, AGameStartedAgainAfterItsMatchWasSettledSaysHowItEnded) {
    Restart r;
    ASSERT_NO_FATAL_FAILURE(r.MeetStepAndKillTheSecond());
    // While the second is away, the first gives up: the server settles the match for the absent one.
    ASSERT_TRUE(r.first->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    ASSERT_TRUE(r.first->Tap("YesButton")["ok"]);
    ASSERT_TRUE(r.first->RunUntil([&] { return !r.first->State()["endPanel"].is_null(); }));
    EXPECT_EQ(r.first->State()["endPanel"]["won"], "RIVAL");

    r.StartTheSecondAgain();
    GameProcess& second = **r.second;
    ASSERT_TRUE(second.RunUntil([&] { return !second.State()["endPanel"].is_null(); }))
        << "the restarted game does not tell how its match ended";
    EXPECT_EQ(second.State()["endPanel"]["won"], "PLAYER");
    EXPECT_EQ(EndTitles(second), std::vector<std::string>{"WinGo"});
    // Its end panel's button leads to the menu, which does not go back into the match again.
    ASSERT_TRUE(second.RunUntil([&] { return second.Tap("EndMatchOk")["ok"] == true; }));
    ASSERT_TRUE(second.RunUntil([&] { return !InMatch(second) && second.Shown("ShowWhenLoginGo"); }));
    second.Send({{"cmd", "run"}, {"seconds", 1}});
    EXPECT_FALSE(InMatch(second));
    // Told once: the match is forgotten, and the start after that one opens on the menu.
    second.Kill();
    r.StartTheSecondAgain();
    GameProcess& third = **r.second;
    ASSERT_TRUE(third.RunUntil([&] { return third.Shown("ShowWhenLoginGo"); }));
    third.Send({{"cmd", "run"}, {"seconds", 2}});
    EXPECT_FALSE(InMatch(third));
    EXPECT_TRUE(third.State()["endPanel"].is_null());
    EXPECT_EQ(r.first->Quit(), 0);
    EXPECT_EQ(third.Quit(), 0);
}

}  // namespace
