// The online set-up from the room's two players: seats, skins, the turned board of the second user, the
// computer rival, the arena and analytics, the match screen's names; and the chat phrases.
#include "OnlineFixture.h"
#include "avatar/AvatarModel.h"
#include "match/ChatObject.h"

namespace OnlineTest {
namespace {

// Starting with `StartOnline(true)` puts this device's user first in the room, and `false` puts it
// second; the tests read the result from the pawns, the board and the labels.
class OnlineSetUp : public OnlineFixture {
  protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // The 500 here is the amount the arena test expects back in "sink 500 match match_3_1".
        GameConstant::Matches.push_back({"match_3_1", 500, 1000, 0, 30, 6});
    }
    // Returns the active arena, or null when none is, so a caller must check before using it. The
    // loop goes on after a hit so that a second active arena is reported too.
    SceneObject* ActiveArena() const {
        SceneObject* shown = nullptr;
        for (SceneObject* a : Arenas())
            if (a->activeSelf()) {
                // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
                // that returns void.
                EXPECT_EQ(shown, nullptr) << "one arena only";
                shown = a;
            }
        return shown;
    }
};

TEST_F(OnlineSetUp, FirstUserPlaysPawnZeroFromTheFirstAnchorAndOpens) {
    StartOnline(true);
    EXPECT_EQ(pieces[0]->playerType(), PlayerType::PLAYER);
    EXPECT_EQ(pieces[0]->DeviceId(), kMe);
    EXPECT_EQ(pieces[1]->playerType(), PlayerType::RIVAL);
    EXPECT_EQ(pieces[1]->DeviceId(), kRival);
    // Blue goes with this device's user and not with pawn 0: in the second-user test the same skin
    // is on pawn 1.
    EXPECT_EQ(PicOf(pieces[0])->spriteName, "Mohre-Blue");
    EXPECT_EQ(PicOf(pieces[1])->spriteName, "Mohre-Green");
    EXPECT_TRUE(gm->numerOne());
    EXPECT_EQ(pieces[0]->gameObject().transform.localRotation, 0);
    EXPECT_EQ(gameGo->transform.localRotation, 0);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
    EXPECT_EQ(playerName->text, "Sara");
    EXPECT_EQ(rivalName->text, "Nima");
    EXPECT_TRUE(addWallGo->activeSelf());
    EXPECT_TRUE(chatButtonGo->activeSelf());
    EXPECT_TRUE(surrenderGo->activeSelf());
    EXPECT_TRUE(onlineUIGo->activeSelf());
    EXPECT_FALSE(offlineUIGo->activeSelf());
    EXPECT_FALSE(robotManagerGo->activeSelf());
}

TEST_F(OnlineSetUp, SecondUserSeesTheBoardTurnedAndPlaysPawnOne) {
    StartOnline(false);
    EXPECT_EQ(pieces[1]->playerType(), PlayerType::PLAYER);
    EXPECT_EQ(pieces[1]->DeviceId(), kMe);
    EXPECT_EQ(pieces[0]->playerType(), PlayerType::RIVAL);
    EXPECT_EQ(pieces[0]->DeviceId(), kRival);
    EXPECT_EQ(PicOf(pieces[0])->spriteName, "Mohre-Green");
    EXPECT_EQ(PicOf(pieces[1])->spriteName, "Mohre-Blue");
    EXPECT_FALSE(gm->numerOne());
    // The pawns get a half turn of their own. Under a board that is also turned by 180 the two add
    // up to a full turn, so their pictures stand upright.
    for (Piece* p : pieces) EXPECT_EQ(p->gameObject().transform.localRotation, 180);
    EXPECT_EQ(gameGo->transform.localRotation, 180);
    // A half turn swings the board about its origin, so the origin moves to the far corner: a
    // local point (x, y) then lands at (1080 - x, 1920 - y), back on the screen.
    EXPECT_EQ(gameGo->WorldPosition().xy(), (Vector2{1080, 1920}));
    // Seen from here, this device's pawn starts at the bottom of the screen.
    EXPECT_LT(pieces[1]->gameObject().WorldPosition().y, pieces[0]->gameObject().WorldPosition().y);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL) << "pawn 0's side opens";
    EXPECT_EQ(playerName->text, "Sara");
    EXPECT_EQ(rivalName->text, "Nima");

    // The rival opens; then a tap on this device's pawn where it is drawn offers its cells.
    Relay(1, Models::TickType::MOVE, MoveBody(5, 2, kRival));
    // Gives the rival's move time to play out; the turn passes to this device by the end of it.
    Seconds(2.5);
    ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
    // Cells keep their names on both devices. Pawn 1 steps from (5, 9) to (5, 8), and the body
    // sent holds that same cell although the board is drawn turned.
    TapCell(5, 9);
    ASSERT_FALSE(Offered().empty());
    TapCell(5, 8);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].argument.at("data"), MoveBody(5, 8, kMe));
}

TEST_F(OnlineSetUp, ABotRivalSwitchesTheComputerOpponentOn) {
    // The second argument makes the other player a bot, whose pawn carries the id "robot" in place
    // of kRival.
    StartOnline(true, true);
    EXPECT_TRUE(robotManagerGo->activeSelf());
    EXPECT_EQ(pieces[1]->DeviceId(), "robot");
}

TEST_F(OnlineSetUp, ArenaAndAnalyticsFollowTheChosenMatch) {
    struct Case {
        const char* matchName;
        const char* arena;
        Strings events;
    };
    // The events are compared whole and in order. The unknown name has no entry to take an amount
    // from, so its row expects no "sink" event.
    const Case cases[] = {
        {"match_3_1", "match_3_1", {"match:online:match_3_1", "sink 500 match match_3_1"}},
        {"match_2_1", "match_2_1", {"match:online:match_2_1", "sink 200 match match_2_1"}},
        // The first arena of the list and an unknown name both fall back to the default arena.
        {"match_1_1", "match_2_1", {"match:online:match_1_1", "sink 50 match match_1_1"}},
        {"nowhere", "match_2_1", {"match:online:nowhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchName);
        GameConstant::MatchName = c.matchName;
        // An arena left on by the case before would either trip the "one arena only" check or hide
        // that this case switched none on.
        for (SceneObject* a : Arenas()) a->SetActive(false);
        events.clear();
        // The steps of an online start, taken by hand and in order: load the match, let the room's
        // two players join, then make the game from them.
        gm->Load(MatchSetup::OnlineMatch());
        Join(true);
        gm->MakeGame();
        ASSERT_NE(ActiveArena(), nullptr);
        EXPECT_EQ(ActiveArena()->name, c.arena);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(OnlineSetUp, AMissingSkinLeavesAPictureLessPawnAndIsLogged) {
    // Takes away the second skin only. The rival's pawn then finds no picture, while pawn 0 still
    // gets its blue one.
    GameConstant::Assets.erase(GameConstant::Assets.begin() + 1);
    StartOnline(true);
    EXPECT_EQ(PicOf(pieces[0])->spriteName, "Mohre-Blue");
    EXPECT_EQ(PicOf(pieces[1])->spriteName, "");
    EXPECT_FALSE(PicOf(pieces[1])->gameObject().activeSelf());
    EXPECT_TRUE(PicOf(pieces[0])->gameObject().activeSelf());
    // Searching backwards from position 0 can match only at the very start, so this tests that a
    // line begins with "ERROR ".
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("ERROR ", 0) == 0; }));
}

// The parameter says whether this device's user comes first in the join list, so the test runs
// once for each seat.
class OnlineAvatars : public OnlineFixture, public ::testing::WithParamInterface<bool> {};

// This device's user is always drawn on the first portrait, the rival on the second; only worn items with
// a readable colour are drawn, and an empty list leaves a portrait as it was.
TEST_P(OnlineAvatars, EachPortraitShowsItsUsersWornItems) {
    const bool meFirst = GetParam();
    // The rival's portrait is dressed before the join. Without that, a portrait left alone could
    // not be told from one that was cleared.
    playerTwoAvatar->Build("hat_01", AvatarContentType::HAT, Color::White());
    const auto before = playerTwoAvatar->GetProperty();
    Json me = User(kMe, "Sara", 1);
    // One of the three items survives: the second is not in use and the third has a colour that
    // cannot be read, hence the size of 1 below.
    me["userAvatars"] = Json::array({
        Json{{"ID", 1}, {"contentType", 0}, {"name", "hair_02"}, {"color", "00FF00"}, {"use", true}},
        Json{{"ID", 2}, {"contentType", 3}, {"name", "glasses_01"}, {"color", "000000"}, {"use", false}},
        Json{{"ID", 3}, {"contentType", 3}, {"name", "glasses_01"}, {"color", "not a colour"}, {"use", true}},
    });
    Json rival = User(kRival, "Nima", 2);
    // The outer array holds the event's arguments and its single element is the player list, whose
    // order decides the seats.
    Emit("join", Json::array({meFirst ? Json::array({me, rival}) : Json::array({rival, me})}));
    setup = MatchSetup::OnlineMatch();
    StartMatch();
    Frame();
    const auto mine = playerOneAvatar->GetProperty();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].name, "hair_02");
    EXPECT_EQ(mine[0].color, "00FF00");
    EXPECT_EQ(playerTwoAvatar->GetProperty(), before);
}

INSTANTIATE_TEST_SUITE_P(Seats, OnlineAvatars, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstUser" : "SecondUser"; });

class OnlineChat : public OnlineFixture {
  protected:
    // A phrase's object is named after its key. Gives null if the panel has no such object or the
    // object has no ChatObject.
    ChatObject* Phrase(const std::string& key) const {
        SceneObject* o = onlineUIGo->Find("ChatPanel/" + key);
        return o ? o->GetComponent<ChatObject>() : nullptr;
    }
    // Serves both ways: as the message expected to go out and as the one the server relays. The
    // null hash is what "unsigned" means here.
    Json ChatEnvelope(const std::string& deviceId, const std::string& key) const {
        return Json{{"roomName", "R"}, {"data", {{"deviceId", deviceId}, {"key", key}}}, {"hash", nullptr}};
    }
};

TEST_F(OnlineChat, APhraseIsSentUnsignedAndShowsOnlyWhenRelayed) {
    StartOnline(true);
    SceneObject* panel = onlineUIGo->Find("ChatPanel");
    ASSERT_NE(panel, nullptr);
    // Opened by hand so that the click can be seen to close it.
    panel->SetActive(true);
    Frame();
    ChatObject* phrase = Phrase("chat_good_luck");
    ASSERT_NE(phrase, nullptr);
    EXPECT_EQ(LabelIn(phrase, "Label")->key, "chat_good_luck");
    phrase->OnClick();
    EXPECT_FALSE(panel->activeSelf());
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "chat");
    EXPECT_EQ(sent[0].argument, ChatEnvelope(kMe, "chat_good_luck"));
    EXPECT_FALSE(playerChat->gameObject().activeSelf()) << "the bubble waits for the relay";

    // The sender's own phrase comes back from the server too, and only that makes the bubble
    // appear.
    Emit("chat", Json::array({ChatEnvelope(kMe, "chat_good_luck")}));
    EXPECT_TRUE(playerChat->gameObject().activeSelf());
    EXPECT_EQ(LabelIn(playerChat, "ChatLabel")->key, "chat_good_luck");
    EXPECT_FALSE(rivalChat->gameObject().activeSelf());
}

TEST_F(OnlineChat, EachSidesPhraseGoesToItsOwnBubbleAndANewOneReplacesIt) {
    StartOnline(false);
    // This device is the second user here, yet the phrase lands in the rival's bubble: the device
    // id in the message picks the side.
    Emit("chat", Json::array({ChatEnvelope(kRival, "chat_hello")}));
    EXPECT_TRUE(rivalChat->gameObject().activeSelf());
    EXPECT_EQ(LabelIn(rivalChat, "ChatLabel")->key, "chat_hello");
    EXPECT_FALSE(playerChat->gameObject().activeSelf());

    Emit("chat", Json::array({ChatEnvelope(kRival, "chat_thanks")}));
    EXPECT_EQ(LabelIn(rivalChat, "ChatLabel")->key, "chat_thanks");
    EXPECT_EQ(LabelIn(rivalChat, "ChatLabel")->text, Localization::Get("chat_thanks"));

    // A message whose data is no chat phrase is dropped without touching the bubbles.
    Emit("chat", Json::array({Json{{"roomName", "R"}, {"data", 42}, {"hash", nullptr}}}));
    EXPECT_EQ(LabelIn(rivalChat, "ChatLabel")->key, "chat_thanks");
    EXPECT_FALSE(playerChat->gameObject().activeSelf());
}

}  // namespace
}  // namespace OnlineTest
