// The free-gold panel: adverts asked of the network, played in the advert panel, and rewards claimed in
// order with the list's countdown started by the first claim.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnalyticsCapture.h"
#include "MenuFixture.h"
#include "economy/AdManager.h"
#include "economy/AdvertPlayer.h"
#include "economy/AdvertReward.h"
#include "economy/OfferCountdown.h"
#include "economy/TimeManager.h"
#include "engine/Input.h"
#include "menus/AnalyticsManager.h"
#include "menus/FreeCoinVideoManager.h"

namespace {

class MenusFreeCoin : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The zone is static and outlives a test, so it is emptied before each one and set again
        // in Open.
        AdManager::FreeCoinZoneID.clear();
    }

    // Signs in with rewards of 50, 100 and 150 gold, the first `claimed` of them taken, and opens the panel.
    void Open(int claimed, float remaining, int rewards = 3) {
        LoadMain();
        Frames(1);
        auto user = SomeUser();
        for (int i = 0; i < rewards; ++i)
            user.freeCoinVideoList.freeCoinVideos.push_back({i < claimed, 50 * (i + 1)});
        // A value above zero means the list's countdown is running; the tests pass -1 for a list
        // that has none.
        user.freeCoinVideoList.remainingTime = remaining;
        SignIn(user);
        // Set before the first advert is asked for, because the request carries it as its zone.
        AdManager::FreeCoinZoneID = "5e2b9c4a7d1f3e6b8a0c2d4f";
        tap("FreeCoinButton");
        manager = Find("FreeCoinPanel")->GetComponent<FreeCoinVideoManager>();
        ASSERT_TRUE(Shown("FreeCoinPanel"));
    }
    void tap(const std::string& name) {
        for (auto& c : Find(name)->components()) c->OnClick();
        Frames(1);
    }
    // Taps watch and answers the network with an advert of `seconds`.
    void WatchStarts(float seconds = 3) {
        // The path is compared as a prefix, since the value of the key after it is not fixed here.
        // The answer then starts an advert that runs for the given time, so a caller has to step
        // time to reach its end.
        tap("WatchButton");
        ASSERT_EQ(LastPath().rfind("/ads/rewarded?zone=5e2b9c4a7d1f3e6b8a0c2d4f&key=", 0), 0u) << LastPath();
        Answer(200, nlohmann::json{{"available", true}, {"adId", "ad-1"}, {"seconds", seconds}}.dump());
        ASSERT_TRUE(Shown("AdvertPanel"));
    }
    // The network hands out the reward token of the advert that just ended.
    void NetworkRewards(const std::string& token = "rw-1") {
        // Works once an advert has run to its end, when the completion notice is the last request
        // sent.
        ASSERT_EQ(LastPath(), "/ads/complete");
        EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["adId"], "ad-1");
        Answer(200, nlohmann::json{{"rewardToken", token}}.dump());
    }
    // Reads the claim marks of the panel's three places, whatever the length of the user's list.
    std::vector<bool> Claimed() {
        std::vector<bool> shown;
        for (int i = 0; i < 3; ++i)
            shown.push_back(Shown("FreeCoins/FreeCoin" + std::to_string(i) + "/ClaimGo"));
        return shown;
    }
    std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> out;
        // Design events are left out, so the tests can count resource and error events exactly.
        for (const auto& e : events.Lines())
            if (e.value("type", "") != "design") out.push_back(e);
        return out;
    }
    bool Loading() { return DialogBox::Instance()->laodingGo->activeSelf(); }
    int Gold() { return Models::User::Instance().gold; }

    // As a member it is built before SetUp runs, so events sent while the menu loads are caught
    // too.
    AnalyticsCapture events{"menus-free-coin"};
    FreeCoinVideoManager* manager = nullptr;
};

TEST_F(MenusFreeCoin, WatchedAdvertsClaimTheRewardsInOrderAndOnlyTheFirstStartsTheCountdown) {
    Open(0, -1);
    EXPECT_FALSE(Shown("FreeCoinPanel/TimerGo"));
    const int before = Gold();
    int credited = 0;
    struct Step {
        int countdown;  // the server's answer
        std::vector<bool> claimed;
        int gold;
    };
    // Gold here is the running total: 50, then 50 + 100, then 150 + 150. The countdowns in the
    // second and third answers differ from the first so that taking one over by mistake would
    // show.
    for (const auto& [countdown, claimed, gold] :
         {Step{3600, {true, false, false}, 50}, Step{3000, {true, true, false}, 150},
          Step{2000, {true, true, true}, 300}}) {
        WatchStarts(3);
        EXPECT_EQ(Text("AdvertTimeLabel"), "3");
        // One second of the three leaves "2" on the label; 2.1 more bring the time to 3.1, just
        // past the end.
        Seconds(1);
        EXPECT_EQ(Text("AdvertTimeLabel"), "2");
        Seconds(2.1);
        EXPECT_FALSE(Shown("AdvertPanel"));
        // A reward takes two steps: the network trades the finished advert for a token, and the
        // game's server then trades that token for gold.
        NetworkRewards();
        ASSERT_EQ(LastPath(), "/user/watchAd");
        auto body = nlohmann::json::parse(transport->Last().body);
        EXPECT_EQ(body["shopName"], "watchAd");
        EXPECT_EQ(body["token"], "rw-1") << "the network's proof of the advert";
        EXPECT_EQ(Gold(), before + credited) << "no gold before the server agreed";
        Answer(200, nlohmann::json{{"key", "watchAd"}, {"value", countdown}}.dump());
        EXPECT_EQ(Claimed(), claimed);
        EXPECT_EQ(Gold(), before + gold);
        credited = gold;
        EXPECT_FALSE(Loading());
        EXPECT_NEAR(TimeManager::Instance()->FreeVideoCoinRemainingTime(), 3600, 2)
            << "set by the first claim only";
    }
    auto resources = Events();
    // Three claims but a single resource event, the one for the first reward of 50.
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].value("amount", 0), 50);
    EXPECT_EQ(resources[0].value("itemType", ""), "ad");

    // With no reward left to claim, a tap must not even ask the network for an advert.
    const std::size_t sent = transport->sent.size();
    tap("WatchButton");
    EXPECT_EQ(transport->sent.size(), sent) << "every reward claimed: nothing is asked";
    EXPECT_FALSE(Loading());
    Frames(1);
    EXPECT_FALSE(Find("WatchButton")->GetComponent<Button>()->isEnabled) << "nothing to watch for";
    const std::string waiting = Text("WatchButton/WatchLabel");
    // The button shows the time until the rewards open again, built from the same countdown as the
    // panel's timer.
    EXPECT_EQ(waiting, Localization::Format(
                           "ui_free_coin_next",
                           OfferCountdown::Text(TimeManager::Instance()->FreeVideoCoinRemainingTime())));
    EXPECT_NE(waiting, Localization::Get("ui_free_coin_watch"));
}

TEST_F(MenusFreeCoin, AdvertsThatEndBeforeTheirEndClaimNothing) {
    struct Case {
        const char* how;
        std::function<void()> end;
    };
    // The last case switches the panel off directly, so no close handler of a button is involved.
    const Case cases[] = {
        {"close button", [this] { tap("AdvertCloseButton"); }},
        {"back key", [] { Input::Back(); }},
        {"panel taken away", [this] { Find("AdvertPanel")->SetActive(false); }},
    };
    // Opened once for all three cases, so each interrupted advert must also leave the panel able
    // to start the next.
    Open(0, -1);
    const int before = Gold();
    for (const auto& [how, end] : cases) {
        SCOPED_TRACE(how);
        WatchStarts(5);
        Seconds(2);
        const std::size_t sent = transport->sent.size();
        end();
        // Two seconds have run already; four more pass the advert's full length of five, when a
        // timer left running would have claimed the reward.
        Seconds(4);
        EXPECT_FALSE(Shown("AdvertPanel"));
        EXPECT_EQ(transport->sent.size(), sent);
        EXPECT_FALSE(Loading());
        EXPECT_EQ(Claimed(), (std::vector<bool>{false, false, false}));
    }
    EXPECT_EQ(Gold(), before);
}

TEST_F(MenusFreeCoin, NetworkErrorsSendOneCriticalEventEachAndNothingElse) {
    struct Case {
        std::int64_t status;
        std::string body;
        std::string text;
    };
    // The network's own error texts are passed on unchanged, and no answer reads the same as its
    // "No Network". The last case claims an advert but gives no length, which must be refused
    // before anything is played.
    const Case cases[] = {
        {200, R"({"available":false,"error":"No Ad Available"})", "No Ad Available"},
        {200, R"({"available":false,"error":"Expiring"})", "Expiring"},
        {200, R"({"available":false,"error":"No Network"})", "No Network"},
        {RequestManager::NoResponse, "", "No Network"},
        {403, R"({"error":"unknown application key"})", "unknown application key"},
        {200, "not json", "ad network: unreadable answer (HTTP 200)"},
        {200, R"({"available":true,"adId":"x"})", "ad network: advert without id or length"},
    };
    Open(0, -1);
    for (const auto& [status, body, text] : cases) {
        SCOPED_TRACE(text);
        // Cleared for each case, so that the count of one below belongs to this answer alone.
        events.Clear();
        tap("WatchButton");
        EXPECT_TRUE(Loading());
        Answer(status, body);
        EXPECT_FALSE(Loading());
        EXPECT_FALSE(Shown("AdvertPanel"));
        auto sent = Events();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("severity", ""), "critical");
        EXPECT_EQ(sent[0].value("message", ""), "ad: " + text);
        // The last request is still the one to the advert network: no reward was claimed after an
        // error.
        EXPECT_EQ(LastPath().rfind("/ads/", 0), 0u);
    }
}

TEST_F(MenusFreeCoin, RefusedClaimLeavesTheRewardOpenAndTheGoldAlone) {
    Open(0, -1);
    const int before = Gold();
    WatchStarts(1);
    Seconds(1.1);
    NetworkRewards();
    ASSERT_EQ(LastPath(), "/user/watchAd");
    Answer(403, R"({"error":"every slot claimed"})");
    EXPECT_EQ(Gold(), before);
    EXPECT_EQ(Claimed(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(Events().empty());
    const std::size_t sent = transport->sent.size();
    // Time passes so that a repeated claim would have been sent by now. A 403 ends the matter,
    // unlike the lost answers and the 502 of the next test.
    Seconds(10);
    EXPECT_EQ(transport->sent.size(), sent) << "a refusal is final";
}

TEST_F(MenusFreeCoin, AWatchedAdvertsRewardIsClaimedUntilTheServerAnswersAndTheHeaderFollowsIt) {
    Open(0, -1);
    WatchStarts(1);
    Seconds(1.1);
    // The network's answer is lost once, then the server's twice.
    ASSERT_EQ(LastPath(), "/ads/complete");
    // The completion notice goes unanswered. After the first wait it must have been sent again,
    // and that second one is what gets the token.
    Answer(RequestManager::NoResponse, "");
    EXPECT_FALSE(Loading()) << "the game goes on while the reward is claimed";
    Seconds(AdvertReward::FirstWaitSeconds + 0.1);
    NetworkRewards("rw-9");
    for (std::int64_t status : {RequestManager::NoResponse, std::int64_t{502}}) {
        ASSERT_EQ(LastPath(), "/user/watchAd");
        EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["token"], "rw-9");
        Answer(status, "");
        // Waiting a little over the longest wait covers whichever delay applies to this attempt,
        // so the next claim has been sent by the time the loop looks for it.
        Seconds(AdvertReward::LongestWaitSeconds + 0.1);
    }
    ASSERT_EQ(LastPath(), "/user/watchAd");
    EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["token"], "rw-9") << "the same reward each time";
    Answer(200, R"({"key":"watchAd","value":3600,"amount":50,"gold":1234})");
    // The balance replaces the gold the player had; the amount of 50 in the same answer is not
    // added to it.
    EXPECT_EQ(Gold(), 1234) << "the balance the server answered with";
    EXPECT_EQ(Claimed(), (std::vector<bool>{true, false, false}));
}

TEST_F(MenusFreeCoin, CountdownShowsUntilItIsNoLongerAboveZeroThenOpensEveryReward) {
    Open(2, 1.5f);
    auto& time = *TimeManager::Instance();
    EXPECT_EQ(Claimed(), (std::vector<bool>{true, true, false}));
    struct Step {
        const char* label;
        bool open;
    };
    // The time goes 1.5, 0.5, -0.5, with a tick at the end of each pass. At 0.5 the label reads
    // zero but the rewards stay closed; at -0.5 the timer hides and the claims are cleared.
    for (auto [label, open] : {Step{"00:00:01", false}, Step{"00:00:00", false}, Step{"", true}}) {
        SCOPED_TRACE(label);
        Frames(1);
        EXPECT_EQ(Text("FreeCoinPanel/TimerGo/TimeLabel"), label);
        EXPECT_EQ(Shown("FreeCoinPanel/TimerGo"), !open);
        const std::vector<bool> claimed =
            open ? std::vector<bool>{false, false, false} : std::vector<bool>{true, true, false};
        EXPECT_EQ(Claimed(), claimed);
        time.Tick();
    }
    // The flag in the user's own list is reset as well, not just the marks on the panel.
    EXPECT_FALSE(Models::User::Instance().freeCoinVideoList.freeCoinVideos[0].isClaim);
}

TEST_F(MenusFreeCoin, AHugeCountdownFromTheServerIsShownCapped) {
    // Far more seconds than any built-in integer can hold, so the time has to be capped before it
    // is split into days, hours, minutes and seconds.
    Open(1, 1e30f);
    Frames(1);
    EXPECT_EQ(Text("FreeCoinPanel/TimerGo/TimeLabel"), "999:00:00:00");
    EXPECT_TRUE(Shown("FreeCoinPanel/TimerGo"));
}

TEST(OfferCountdown, AvailableWhenNotAboveZeroAndCappedWhenHuge) {
    struct Case {
        float seconds;
        bool waiting;
        const char* text;
    };
    // Waiting means strictly above zero. 0.5 therefore waits although its text reads zero, and NaN
    // does not, because comparisons with it are false.
    const Case cases[] = {
        {1.5f, true, "00:00:01"},
        {0.5f, true, "00:00:00"},
        {0.f, false, "00:00:00"},
        {-0.5f, false, "00:00:00"},
        {-3600.f, false, "00:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), false, "00:00:00"},
        {std::numeric_limits<float>::infinity(), true, "999:00:00:00"},
        {1e30f, true, "999:00:00:00"},
    };
    for (const auto& [seconds, waiting, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(OfferCountdown::Waiting(seconds), waiting);
        EXPECT_EQ(OfferCountdown::Text(seconds), text);
    }
}

TEST_F(MenusFreeCoin, AListLongerThanThePanelShowsWhatFitsAndAShorterOneHidesTheRest) {
    // Five rewards for three places: the third shows its own 50 * 3 gold and the other two go
    // without a view.
    Open(0, -1, 5);
    EXPECT_TRUE(Shown("FreeCoins/FreeCoin2"));
    EXPECT_EQ(Text("FreeCoins/FreeCoin2/Amount"), "150 gold");
    SceneManager::Shutdown();
    SetUp();
    // With two rewards the third place has nothing to show and must be hidden.
    Open(0, -1, 2);
    EXPECT_TRUE(Shown("FreeCoins/FreeCoin1"));
    EXPECT_FALSE(Shown("FreeCoins/FreeCoin2"));
}

}  // namespace
