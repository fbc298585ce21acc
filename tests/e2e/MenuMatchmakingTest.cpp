#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

const std::string kBeaRow = "MainGo/FriendMatchPanel/FriendScrollView/FriendGrid/Bea";

void PickArenaAndSearch(GameProcess& game, const std::string& arena) {
    PickArena(game, arena);
    ASSERT_TRUE(game.Shown("SearchMatchGo"));
}

}  // namespace

TEST(E2eMenuMatchmaking, TwoPlayersInOneArenaBothReachTheMatch) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess ava(Args(server)), bea(Args(server));
    Register(ava, "Ava");
    Register(bea, "Bea");
    PickArenaAndSearch(ava, "match_2_1");
    PickArenaAndSearch(bea, "match_2_1");
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return InMatch(ava) && InMatch(bea); }));
    for (GameProcess* game : {&ava, &bea}) {
        EXPECT_EQ(game->State()["online"], true);
        // The fee is taken by the server; the menu keeps the balance left after it for the return.
        EXPECT_EQ(Preferences(*game).value("gold", 0), 900);
    }
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

TEST(E2eMenuMatchmaking, CancelledSearchClosesAtOnceAndTheServerConfirms) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    PickArenaAndSearch(game, "match_2_2");
    EXPECT_TRUE(ActiveSelf(game, "RealtimeServerManager"));
    // The channel is up and the search has reached the server.
    game.Send({{"cmd", "run"}, {"seconds", 1}});
    ASSERT_TRUE(game.Tap("CancelSearchButton")["ok"]);
    EXPECT_FALSE(game.Shown("SearchMatchGo"));
    ASSERT_TRUE(game.RunUntil([&] { return !ActiveSelf(game, "RealtimeServerManager"); }));
    EXPECT_FALSE(InMatch(game));
    EXPECT_TRUE(HasEvent(game, "match:online:match_2_2:reject"));
    EXPECT_TRUE(HasEvent(game, "ui:show:MatchPanel"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuMatchmaking, LowGoldAsksForTheShop) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    ASSERT_TRUE(game.Tap("PlayButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("match_2_3"); }));
    ASSERT_TRUE(game.Tap("match_2_3")["ok"]);
    auto dialog = game.State()["dialog"];
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["text"], Localized("dialog_low_coin"));
    EXPECT_FALSE(game.Shown("SearchMatchGo"));
    ASSERT_TRUE(game.Tap("YesButton")["ok"]);
    EXPECT_TRUE(game.Shown("ShopPanel"));
    EXPECT_FALSE(game.Shown("MatchPanel"));
    EXPECT_EQ(game.Quit(), 0);
}

// Two friends, each signed in on their own device, the friend list open on the inviter's.
class E2eMenuFriendMatch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(server.error(), "");
        {
            GameProcess first(Args(server), ava.dataDir());
            Register(first, "Ava");
            first.Quit();
        }
        {
            GameProcess first(Args(server), bea.dataDir());
            Register(first, "Bea");
            first.Quit();
        }
        ASSERT_TRUE(Befriend(server, "Ava", "Bea"));
        avaGame = std::make_unique<GameProcess>(Args(server), ava.dataDir());
        WaitForMenu(*avaGame);
        ASSERT_TRUE(avaGame->Tap("FriendMatchButton")["ok"]);
        ASSERT_TRUE(avaGame->RunUntil([&] { return avaGame->Shown("Bea"); }));
        // Bea has not signed in yet.
        avaGame->Send({{"cmd", "run"}, {"seconds", 0.5}});
        EXPECT_TRUE(avaGame->Shown(kBeaRow + "/OfflineGo"));
        EXPECT_FALSE(avaGame->Shown(kBeaRow + "/OnlineGo"));

        beaGame = std::make_unique<GameProcess>(Args(server), bea.dataDir());
        WaitForMenu(*beaGame);
        // The list asks again when it is shown again.
        ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] {
            avaGame->Tap("FriendMatchPanelCloseButton");
            avaGame->Tap("FriendMatchButton");
            RunBoth(
                *avaGame, *beaGame, [] { return false; }, 0.3);
            return avaGame->Shown(kBeaRow + "/OnlineGo");
        }));
        EXPECT_FALSE(avaGame->Shown(kBeaRow + "/OfflineGo"));
        EXPECT_FALSE(avaGame->Shown(kBeaRow + "/InMatchGo"));
    }

    void Invite() {
        ASSERT_TRUE(avaGame->Tap("Bea")["ok"]);
        EXPECT_TRUE(avaGame->Shown("SearchMatchGo"));
        ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return beaGame->Shown("RequestMatchFriend"); }));
        EXPECT_EQ(beaGame->Text("UserName"), "Ava");
    }

    DevServer server{Options(true)};
    // Data directories that outlive the first runs.
    TempDir ava, bea;
    std::unique_ptr<GameProcess> avaGame, beaGame;
};

TEST_F(E2eMenuFriendMatch, AcceptedInvitationBringsBothIntoTheMatch) {
    Invite();
    ASSERT_TRUE(beaGame->Tap("AcceptButton")["ok"]);
    ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return InMatch(*avaGame) && InMatch(*beaGame); }));
    EXPECT_EQ(avaGame->State()["online"], true);
    EXPECT_EQ(beaGame->State()["online"], true);
    // A friend match has no arena entry: the stored gold stays as shown.
    EXPECT_EQ(Preferences(*avaGame).value("gold", 0), 1000);
}

TEST_F(E2eMenuFriendMatch, RejectedInvitationEndsTheInvitersSearch) {
    Invite();
    ASSERT_TRUE(beaGame->Tap("RejectButton")["ok"]);
    EXPECT_FALSE(beaGame->Shown("RequestMatchFriend"));
    ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return !avaGame->Shown("SearchMatchGo"); }));
    EXPECT_FALSE(ActiveSelf(*avaGame, "RealtimeServerManager"));
    EXPECT_FALSE(InMatch(*avaGame));
    EXPECT_FALSE(InMatch(*beaGame));
}

TEST_F(E2eMenuFriendMatch, InviterWithdrawsAndTheInvitationCloses) {
    Invite();
    ASSERT_TRUE(avaGame->Tap("CancelSearchButton")["ok"]);
    ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] {
        return !beaGame->Shown("RequestMatchFriend") && !avaGame->Shown("SearchMatchGo");
    }));
    EXPECT_FALSE(InMatch(*beaGame));
}
