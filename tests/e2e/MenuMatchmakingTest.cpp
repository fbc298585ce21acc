/*
 * Plays the ways a search for a match can start and end, with one or two game processes on one dev
 * server: pairing in an arena, cancelling, too little gold, and a friend's invitation accepted,
 * rejected or withdrawn. A game runs frames only when told, so steps where one game waits for the
 * other go through RunBoth, which advances them in turns. The friend tests share a fixture that
 * registers both players, links them in the database and leaves the friend list open on the
 * inviter's game; each test then begins with Invite.
 */
#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

// The whole path, because the status marks inside this one row are addressed by appending their
// names to it.
const std::string kBeaRow = "MainGo/FriendMatchPanel/FriendScrollView/FriendGrid/Bea";

std::string Filled(const std::string& key, const std::string& value) {
    std::string text = Localized(key);
    // The 3 is the length of "{0}": "Hi {0}!" with "Bea" becomes "Hi Bea!". A text without the
    // placeholder makes replace throw, which also happens when the key is absent, since Localized
    // then returns the key itself.
    return text.replace(text.find("{0}"), 3, value);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Reads the object's first widget, and gives -1 when that widget has no value.
double Bar(GameProcess& game, const std::string& path) {
    return game.Find(path)["object"]["widgets"][0].value("value", -1.0);
}

// A failed ASSERT leaves only this helper; the calling test carries on with the failure recorded.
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
    // A new player owns 1000 gold, and 900 is what remains after this arena's fee of 100.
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
    // Checked without running another frame, since the overlay must not wait for the server. The
    // manager's switching off is awaited below instead.
    EXPECT_FALSE(game.Shown("SearchMatchGo"));
    ASSERT_TRUE(game.RunUntil([&] { return !ActiveSelf(game, "RealtimeServerManager"); }));
    EXPECT_FALSE(InMatch(game));
    // HasEvent reads the analytics file in the game's data directory, not the screen.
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
    // The 1000 gold of a new player does not cover this arena, so the tap raises a question and no
    // search starts.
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
            // The inner scope ends this process before the same data directory is used again. The
            // directory keeps the player's sign-in, so the later run goes straight to the menu.
            GameProcess first(Args(server), ava.dataDir());
            Register(first, "Ava");
            first.Quit();
        }
        {
            GameProcess first(Args(server), bea.dataDir());
            Register(first, "Bea");
            first.Quit();
        }
        // The script looks both players up by name, so it can run only after both have registered.
        ASSERT_TRUE(Befriend(server, "Ava", "Bea"));
        avaGame = std::make_unique<GameProcess>(Args(server), ava.dataDir(), true);
        WaitForMenu(*avaGame);
        ASSERT_TRUE(avaGame->Tap("FriendMatchButton")["ok"]);
        ASSERT_TRUE(avaGame->RunUntil([&] { return avaGame->Shown("Bea"); }));
        // Bea has not signed in yet.
        avaGame->Send({{"cmd", "run"}, {"seconds", 0.5}});
        EXPECT_TRUE(avaGame->Shown(kBeaRow + "/OfflineGo"));
        EXPECT_FALSE(avaGame->Shown(kBeaRow + "/OnlineGo"));

        beaGame = std::make_unique<GameProcess>(Args(server), bea.dataDir(), true);
        WaitForMenu(*beaGame);
        // The list asks again when it is shown again.
        ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] {
            // Each round closes and reopens the panel to trigger a new request, then gives both
            // games time for the answer.
            avaGame->Tap("FriendMatchPanelCloseButton");
            avaGame->Tap("FriendMatchButton");
            // The condition never holds, so this simply runs both games: three rounds of 0.05
            // seconds each, because RunBoth counts 0.1 per round towards the 0.3.
            RunBoth(
                *avaGame, *beaGame, [] { return false; }, 0.3);
            return avaGame->Shown(kBeaRow + "/OnlineGo");
        }));
        EXPECT_FALSE(avaGame->Shown(kBeaRow + "/OfflineGo"));
        EXPECT_FALSE(avaGame->Shown(kBeaRow + "/InMatchGo"));
    }

    // Needs the friend list open on Ava's game, as SetUp leaves it. Afterwards Ava waits in the
    // search overlay and Bea has the invitation open, unanswered.
    void Invite() {
        ASSERT_TRUE(avaGame->Tap("Bea")["ok"]);
        EXPECT_TRUE(avaGame->Shown("SearchMatchGo"));
        EXPECT_EQ(avaGame->Text("SearchLabel"), Filled("ui_waiting_for_friend", "Bea"));
        ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return beaGame->Shown("RequestMatchFriend"); }));
        EXPECT_EQ(beaGame->Text("UserName"), "Ava");
    }

    // Befriend opens the database from another process, so it must be a file.
    DevServer server{Options(true)};
    // Data directories that outlive the first runs.
    TempDir ava, bea;
    // Declared last and therefore destroyed first: the games end before their directories are
    // removed and before the server goes.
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

    // Bea gives up: both end panels show the friend match's rewards, the inviter's and the invited's.
    ASSERT_TRUE(beaGame->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    ASSERT_TRUE(beaGame->Tap("YesButton")["ok"]);
    // Bea's surrender reaches Ava through the server, so both games keep running while either
    // panel is awaited.
    for (GameProcess* game : {avaGame.get(), beaGame.get()})
        ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return !game->State()["endPanel"].is_null(); }));
    EXPECT_EQ(avaGame->Text("XpLabel"), Filled("ui_add", "30"));
    EXPECT_EQ(beaGame->Text("XpLabel"), Filled("ui_add", "10"));

    // Once over, the clocks stand still and the back key leaves as the panel's OK would: no question,
    // and no second result for the server.
    for (GameProcess* game : {avaGame.get(), beaGame.get()}) {
        // Exact comparison is fine here, as a stopped clock leaves the value untouched over the
        // 120 steps.
        const double player = Bar(*game, "PlayerProgressBar"), rival = Bar(*game, "RivalProgressBar");
        game->Step(120);
        EXPECT_EQ(Bar(*game, "PlayerProgressBar"), player);
        EXPECT_EQ(Bar(*game, "RivalProgressBar"), rival);
        ASSERT_TRUE(game->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
        EXPECT_TRUE(game->State()["dialog"].is_null());
        ASSERT_TRUE(game->RunUntil([&] { return game->Shown("ShowWhenLoginGo"); }));
    }
    // Counted after both have left, so a result sent on leaving would show up as well. Only Bea,
    // who gave up, reports the end.
    EXPECT_EQ(Count(beaGame->LogText(), "Send to Server: endMatch"), 1u);
    EXPECT_EQ(Count(avaGame->LogText(), "Send to Server: endMatch"), 0u);
}

TEST_F(E2eMenuFriendMatch, RejectedInvitationEndsTheInvitersSearch) {
    Invite();
    ASSERT_TRUE(beaGame->Tap("RejectButton")["ok"]);
    EXPECT_FALSE(beaGame->Shown("RequestMatchFriend"));
    // Bea's own panel closes with the tap, but Ava learns of the refusal only through the server.
    ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return !avaGame->Shown("SearchMatchGo"); }));
    EXPECT_TRUE(avaGame->Shown("InfoPanelGo"));
    EXPECT_EQ(avaGame->Text("InfoLabel"), Filled("ui_friend_declined", "Bea"));
    ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] { return !ActiveSelf(*avaGame, "RealtimeServerManager"); }));
    EXPECT_FALSE(InMatch(*avaGame));
    EXPECT_FALSE(InMatch(*beaGame));
}

TEST_F(E2eMenuFriendMatch, InviterWithdrawsAndTheInvitationCloses) {
    Invite();
    ASSERT_TRUE(avaGame->Tap("CancelSearchButton")["ok"]);
    // One wait covers both sides: the invitation disappears from Bea's game and the search from
    // Ava's.
    ASSERT_TRUE(RunBoth(*avaGame, *beaGame, [&] {
        return !beaGame->Shown("RequestMatchFriend") && !avaGame->Shown("SearchMatchGo");
    }));
    EXPECT_FALSE(InMatch(*beaGame));
}
