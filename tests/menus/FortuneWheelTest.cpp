// The fortune wheel: the prize draw and the turns that bring each prize under the pointer, the rim's
// layout, and the panel's spins against a scripted server with stepped time.
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "economy/CircleGrid.h"
#include "economy/FortunePrize.h"
#include "economy/TimeManager.h"
#include "engine/Random.h"
#include "menus/FortuneWheelManager.h"
#include "menus/ShopCoinObject.h"
#include "menus/ShopManager.h"

namespace {

TEST(FortunePrize, DrawBoundariesAndTheTurnsOfEachPrize) {
    struct Draw {
        int r, prize;
    };
    // Both ends of each range are tried. Of the 100 draws, 0 to 50 give prize 2 (51 draws), 51 to
    // 75 prize 0 (25), 76 to 90 prize 1 (15) and 91 to 99 prize 3 (9).
    for (auto [r, prize] : {Draw{0, 2}, Draw{50, 2}, Draw{51, 0}, Draw{75, 0}, Draw{76, 1}, Draw{90, 1},
                            Draw{91, 3}, Draw{99, 3}})
        EXPECT_EQ(FortunePrize::ForDraw(r), prize) << "r = " << r;

    struct Turn {
        int prize, out, cycle;
    };
    // With eight sectors to a turn, 52 sectors are six turns and four sectors. The prizes repeat
    // after four sectors, so the remainder by four names the prize: 53 gives 1, 50 gives 2. A
    // cycle of 56 or 52 is divisible by four, which is why both end at prize 0.
    for (auto [prize, out, cycle] : {Turn{0, 52, 56}, Turn{1, 53, 56}, Turn{2, 50, 52}, Turn{3, 51, 52}}) {
        SCOPED_TRACE(prize);
        EXPECT_EQ(FortunePrize::OutwardSectors(prize), out);
        EXPECT_EQ(out + FortunePrize::HomeSectors(prize), cycle);
        const double sector = std::numbers::pi / 4;
        // A wheel that stops 0.09 radians early, well under half a sector, must still count as
        // having reached its prize.
        EXPECT_EQ(FortunePrize::AtAngle(out * sector - 0.09), prize) << "stopped just short of the target";
        // The rim item that the outward turn brings to the top (two sectors round) shows this prize.
        const int atTop = ((2 - out) % 8 + 8) % 8;
        // Prize 1 as an example: 2 - 53 is -51, whose remainder by 8 is -3 in C++, so 8 is added
        // to get rim item 5.
        EXPECT_EQ(FortunePrize::OfRimItem(atTop), prize);
        EXPECT_EQ(FortunePrize::AtAngle(cycle * sector), 0) << "home again";
    }
}

TEST(FortuneCircleGrid, RadiusFollowsTheReferenceScaleAndTheRingTurnsWithDistance) {
    SceneObject root("root");
    SceneObject& picture = root.AddChild("Picture");
    // The doubled scale of the picture must show up in the ring's radius, as the expected value
    // further down multiplies by two.
    picture.transform.localScale = {2, 2, 1};
    SceneObject& ring = root.AddChild("Ring");
    for (int i = 0; i < 8; ++i) ring.AddChild("Item" + std::to_string(i));
    auto& grid = ring.AddComponent<CircleGrid>();
    grid.RefScale = &picture;
    // Start and Layout are called by hand, since this root is not part of the scene manager's tree
    // and no frames are run.
    grid.Start();
    const float radius = 2 * 399.54f - 0.1906f;
    EXPECT_FLOAT_EQ(grid.radius(), radius);
    // An eighth of a turn puts item 0 at 45 degrees and item 1 at 90, the top. Item 4 lies half a
    // turn from item 0, at 225 degrees, and is therefore tilted by -45.
    grid.SetDistance(static_cast<float>(std::numbers::pi / 4));
    grid.Layout();
    auto items = ring.children();
    EXPECT_NEAR(items[0]->transform.localPosition.x, radius * std::cos(std::numbers::pi / 4), 1e-3);
    EXPECT_NEAR(items[1]->transform.localPosition.x, 0, 1e-3);
    EXPECT_NEAR(items[1]->transform.localPosition.y, radius, 1e-3);
    EXPECT_NEAR(items[1]->transform.localRotation, 0, 1e-3) << "the item at the top stands upright";
    EXPECT_NEAR(items[4]->transform.localRotation, -45, 1e-3);
}

TEST(FortuneCircleGrid, ItemsLieAlongTheRimAndNeverStandUpsideDown) {
    // The tilt is the angle less 90 degrees, moved by half turns until it lies above -90 and at
    // most 90. For 225 that is 135, then -45; for 0 it is -90, which becomes 90. The last two
    // cases cover angles outside a single turn.
    const std::pair<double, float> cases[] = {
        {90, 0},  {45, -45},  {135, 45}, {0, 90},  {180, 90},
        {270, 0}, {225, -45}, {315, 45}, {450, 0}, {-90, 0},
    };
    for (const auto& [degrees, rotation] : cases) {
        EXPECT_NEAR(CircleGrid::ItemRotation(degrees * std::numbers::pi / 180), rotation, 1e-3) << degrees;
    }
}

class MenusFortuneWheel : public MenuFixture {
  protected:
    // Gold by prize number, in the order the wheel numbers them and not by size.
    static constexpr int Prizes[] = {100, 250, 50, 500};

    // A countdown above zero locks the free spin and leaves the paid one; -1 makes the spin free.
    // Without the wheel entry the shop has no fortune item at all and the countdown is not used.
    void Open(float countdown, bool withWheel = true) {
        LoadMain();
        Frames(1);
        std::vector<Models::ShopCoin> shop = {{"free_coin", 50, 0, false, -1, ShopType::FREE},
                                              {"pack.goldpack1", 1000, 5000, false, 0, ShopType::DEFAULT}};
        if (withWheel)
            shop.push_back({"pack.fortuneWheel", 0, 3000, countdown > 0, countdown, ShopType::FORTUNE});
        SignIn(SomeUser(), shop);
        for (auto& c : Find("FortuneButton")->components()) c->OnClick();
        Frames(1);
        ASSERT_TRUE(Shown("FortuneWheelPanel"));
        wheel = Find("FortuneWheelPanel")->GetComponent<FortuneWheelManager>();
    }
    // Calls the button without looking at its enabled state first, so a second tap during a spin
    // is really attempted.
    void TapSpin() {
        Find("SpinButton")->GetComponent<Button>()->OnClick();
        Frames(1);
    }
    bool SpinEnabled() { return Find("SpinButton")->GetComponent<Button>()->isEnabled; }
    // Steps frames until the current turn ends; false if it does not within a minute.
    bool TurnEnds() {
        // The state is checked before a frame is stepped, so this returns true at once when no
        // turn is running. Callers first make sure that a turn has begun.
        for (int i = 0; i < 3600; ++i) {
            if (!wheel->spinning()) return true;
            Frames(1);
        }
        return false;
    }
    float Countdown() { return TimeManager::Instance()->ShopRemainingTime()["pack.fortuneWheel"]; }
    int Gold() { return Models::User::Instance().gold; }

    FortuneWheelManager* wheel = nullptr;
};

TEST_F(MenusFortuneWheel, FreeSpinTurnsToTheClaimedPrizeCreditsItAfterTheTurnAndComesHomeAsAPaidSpin) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Seeding before the panel opens makes the draw of each pass the same from run to run.
        Random::Seed(seed);
        Open(-1);
        const int before = Gold();
        EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "Spin!");
        EXPECT_FALSE(Shown("FortuneWheelPanel/TimerGo"));
        // Fills the shop's cards although the shop panel was not opened, so that the wheel's card
        // can be watched during the claim.
        ShopManager::Instance()->Set();
        ShopCoinObject* card = nullptr;
        for (auto* view : ShopManager::Instance()->packs())
            if (view->ShopCoin() && view->ShopCoin()->shopType == ShopType::FORTUNE) card = view;
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Part<Label>(*card, "AmountLabel").text, "Fortune wheel");
        EXPECT_EQ(Part<Label>(*card, "PriceLabel").text, "Spin!");
        TapSpin();
        ASSERT_EQ(LastPath(), "/shop/claimFortuneWheel");
        EXPECT_EQ(Part<Label>(*card, "PriceLabel").text, "3,000 toman")
            << "the shop's card offers the paid spin";
        // Read before the answer arrives, because the amount in it must match the prize that the
        // wheel later turns to.
        auto body = nlohmann::json::parse(transport->Last().body);
        EXPECT_EQ(body["shopName"], "fortuneWheel");
        EXPECT_EQ(body["token"].get<std::string>().size(), 36u);
        EXPECT_FALSE(SpinEnabled());
        EXPECT_FALSE(wheel->spinning()) << "no turn before the server agreed";

        // A server that names no prize: the wheel keeps its own draw, the one it sent.
        Answer(200, R"({"key":"fortuneWheel","value":7000})");
        // The answer names no prize, so this is still the wheel's own draw. Comparing it with the
        // body shows that the draw was made before the request was sent.
        const int prize = wheel->chosenGift();
        EXPECT_EQ(body["amount"], Prizes[prize]);
        EXPECT_TRUE(wheel->spinning());
        // The answer's value is the new countdown in seconds. 7000 seconds are 1:56:40, which is
        // why the label after the turns still begins with "01:".
        EXPECT_NEAR(Countdown(), 7000, 1);
        EXPECT_EQ(Gold(), before) << "the gold comes when the turn ends";
        const float start = wheel->angle();
        Seconds(1);
        EXPECT_GT(wheel->angle(), start) << "turning";
        ASSERT_TRUE(TurnEnds());
        EXPECT_EQ(FortunePrize::AtAngle(wheel->angle()), prize);
        EXPECT_EQ(Gold(), before + Prizes[prize]);

        // Stops 0.1 seconds short of the pause; the next step goes 0.1 past it, so the turn home
        // must begin between the two.
        Seconds(FortuneWheelManager::PauseSeconds - 0.1);
        EXPECT_FALSE(wheel->spinning()) << "the pause";
        Seconds(0.2);
        EXPECT_TRUE(wheel->spinning()) << "turning home";
        ASSERT_TRUE(TurnEnds());
        EXPECT_EQ(FortunePrize::AtAngle(wheel->angle()), 0);
        EXPECT_EQ(FortunePrize::AtAngle(wheel->target()), 0);
        EXPECT_TRUE(SpinEnabled());
        EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "Spin for 3,000 toman");
        EXPECT_TRUE(Shown("FortuneWheelPanel/TimerGo"));
        EXPECT_EQ(Text("FortuneWheelPanel/TimerGo/TimeLabel").substr(0, 3), "01:")
            << "one hour and some left";
        EXPECT_EQ(Gold(), before + Prizes[prize]) << "credited once";
        // Each pass needs an untouched menu and user, or the countdown from this spin would make
        // the next one a paid spin.
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusFortuneWheel, RefusedOrFailedSpinEnablesTheButtonWithoutTurnGoldOrCountdown) {
    // A refusal, no answer, and a success status whose body cannot be read.
    for (std::int64_t status : {std::int64_t{403}, RequestManager::NoResponse, std::int64_t{200}}) {
        SCOPED_TRACE(status);
        Open(-1);
        const int before = Gold();
        TapSpin();
        Answer(status, status == 200 ? "not json" : R"({"error":"countdown running"})");
        EXPECT_TRUE(SpinEnabled());
        EXPECT_FALSE(wheel->spinning());
        // Gives a turn that starts late time to show itself. The angle is then compared with
        // exactly 0, so the slightest movement fails.
        Seconds(10);
        EXPECT_EQ(wheel->angle(), 0);
        EXPECT_EQ(Gold(), before);
        // The countdown is still negative, so the player keeps the free spin.
        EXPECT_LT(Countdown(), 0);
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusFortuneWheel, TheWheelTurnsToThePrizeTheServerNamesAndShowsItsBalance) {
    // The draw is not seeded here: whatever it was, the prize in the answer has to win.
    for (int named = 0; named < 4; ++named) {
        SCOPED_TRACE(named);
        Open(-1);
        TapSpin();
        Answer(200, nlohmann::json{{"key", "fortuneWheel"},
                                   {"value", 7000},
                                   {"prize", named},
                                   {"amount", Prizes[named]},
                                   {"gold", 4321}}
                        .dump());
        EXPECT_EQ(wheel->chosenGift(), named);
        ASSERT_TRUE(TurnEnds());
        EXPECT_EQ(FortunePrize::AtAngle(wheel->angle()), named);
        EXPECT_EQ(Gold(), 4321) << "the balance the server answered with";
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusFortuneWheel, PaidSpinIsOnePurchaseAtATimeAndSpinsOnlyOncePaid) {
    Open(3600);
    EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "Spin for 3,000 toman");
    EXPECT_EQ(Text("FortuneWheelPanel/TimerGo/TimeLabel"), "01:00:00");
    std::vector<std::string> sold;
    std::function<void()> paid, failed;
    // Stands in for the store. It keeps both callbacks, so the purchase stays open until the test
    // ends it one way or the other.
    wheel->purchase = [&](const std::string& sku, std::function<void()> onPaid,
                          std::function<void()> onFailed) {
        sold.push_back(sku);
        paid = std::move(onPaid);
        failed = std::move(onFailed);
    };
    wheel->Setup();
    const std::size_t sent = transport->sent.size();
    TapSpin();
    TapSpin();
    EXPECT_EQ(sold, std::vector<std::string>{"pack.fortuneWheel"}) << "busy until the purchase ends";
    EXPECT_FALSE(SpinEnabled());
    // The purchase fails: the button must come back, and no claim may have gone to the server.
    failed();
    Frames(1);
    EXPECT_TRUE(SpinEnabled());
    EXPECT_EQ(transport->sent.size(), sent) << "nothing is claimed for a purchase that failed";
    TapSpin();
    // Makes sure a second purchase was really opened, since the callback below would otherwise
    // belong to the one that failed.
    ASSERT_EQ(sold.size(), 2u);
    paid();
    Frames(1);
    EXPECT_EQ(LastPath(), "/shop/claimFortuneWheel");
}

TEST_F(MenusFortuneWheel, APaidSpinTheServerHoldsIsOfferedAndSpunWithoutAPurchase) {
    auto user = SomeUser();
    LoadMain();
    Frames(1);
    // Set before signing in, which is why Open is not used here. The running countdown of 3600
    // would call for a purchase if no paid spin were held.
    user.paidSpins = 1;
    SignIn(user, {{"pack.fortuneWheel", 0, 3000, true, 3600, ShopType::FORTUNE}});
    for (auto& c : Find("FortuneButton")->components()) c->OnClick();
    Frames(1);
    wheel = Find("FortuneWheelPanel")->GetComponent<FortuneWheelManager>();
    EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "Spin (paid)");
    int purchases = 0;
    wheel->purchase = [&](const std::string&, std::function<void()>, std::function<void()>) { ++purchases; };
    TapSpin();
    EXPECT_EQ(purchases, 0);
    ASSERT_EQ(LastPath(), "/shop/claimFortuneWheel");
    Answer(200, R"({"key":"fortuneWheel","value":3500,"prize":1,"amount":250,"gold":1250,"paidSpins":0})");
    EXPECT_EQ(Models::User::Instance().paidSpins, 0);
    ASSERT_TRUE(TurnEnds());
    // The label is read once the wheel has turned out, paused and come home, so both turns are
    // waited for.
    Seconds(FortuneWheelManager::PauseSeconds + 0.1);
    ASSERT_TRUE(TurnEnds());
    EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "Spin for 3,000 toman") << "spent";
}

TEST_F(MenusFortuneWheel, CountdownRunsOutWhileOpenAndTheNextShowingOffersTheFreeSpin) {
    // Ticks take the time from 1.5 to 0.5 and then to -0.5. The label drops the fraction, so at
    // 0.5 it reads zero while the countdown still runs, and the timer hides with the second tick.
    Open(1.5f);
    auto& time = *TimeManager::Instance();
    Frames(1);
    EXPECT_EQ(Text("FortuneWheelPanel/TimerGo/TimeLabel"), "00:00:01");
    time.Tick();
    Frames(1);
    EXPECT_EQ(Text("FortuneWheelPanel/TimerGo/TimeLabel"), "00:00:00");
    time.Tick();
    Frames(1);
    EXPECT_FALSE(Shown("FortuneWheelPanel/TimerGo"));
    // The free spin's label is checked after the panel has been closed and shown again.
    Find("FortuneWheelPanelCloseButton")->GetComponent<Button>()->OnClick();
    for (auto& c : Find("FortuneButton")->components()) c->OnClick();
    Frames(1);
    EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "Spin!");
}

TEST_F(MenusFortuneWheel, WithoutAWheelEntryThePanelShowsTheWheelUnavailable) {
    Open(0, false);
    EXPECT_FALSE(wheel->available());
    EXPECT_EQ(Text("FortuneWheelPanel/SpinButton/SpinLabel"), "The wheel is not available");
    EXPECT_FALSE(SpinEnabled());
    const std::size_t sent = transport->sent.size();
    // Calls Spin directly, past the disabled button, so the wheel itself has to turn the request
    // down.
    wheel->Spin();
    Frames(1);
    EXPECT_EQ(transport->sent.size(), sent);
}

}  // namespace
