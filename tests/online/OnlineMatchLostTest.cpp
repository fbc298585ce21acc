// A live match whose rejoin the server refuses: the notice shows over the board, and both its OK and the
// back key return to the menu without a surrender being sent.
#include <functional>

#include "OnlineFixture.h"
#include "menus/MatchLostNotice.h"

namespace OnlineTest {
namespace {

class OnlineMatchLost : public OnlineFixture {
  protected:
    // The link drops mid-match, comes back, and the server answers the rejoin with "reject".
    void LoseTheMatch() {
        channel->onMatchLost = [this] { MatchLostNotice::Show(dialog, scenes); };
        StartOnline(true);
        link->Fail("transport close");
        Frame();
        link = &env->Last();
        link->Handshake();
        Frame();
        ASSERT_EQ(Sent().size(), 1u);  // "forceJoin"
        Emit("reject", Json::array({Json::object()}));
    }

    // Leaves through `leave` and checks that the menu loads and nothing goes to the server.
    void LeavesForTheMenu(const std::function<void()>& leave) {
        ASSERT_NO_FATAL_FAILURE(LoseTheMatch());
        ASSERT_TRUE(dialog->IsOpen());
        EXPECT_FALSE(dialog->IsYesNo());
        EXPECT_EQ(dialog->descriptionLabel->text, Localization::Get("dialog_match_lost"));
        EXPECT_TRUE(matchGo->activeSelf()) << "the board stays until the notice is read";
        EXPECT_EQ(RealtimeServerManager::ROOM_NAME, "");
        leave();
        Step();
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(mainLoads, 1);
        EXPECT_TRUE(Sent().empty()) << "no surrender or anything else is sent";
    }
};

TEST_F(OnlineMatchLost, OkReturnsToTheMenu) {
    LeavesForTheMenu([this] { Tap(dialog->okButton->gameObject().WorldPosition().xy()); });
}

TEST_F(OnlineMatchLost, TheBackKeyReturnsToTheMenuToo) {
    LeavesForTheMenu([] { Input::Back(); });
}

}  // namespace
}  // namespace OnlineTest
