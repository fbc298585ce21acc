/*
 * Follows the menu from its start to the signed-in state, answering its requests one by one:
 * login, matches, coins, assets, inbox and avatar. The tests check which panel is shown at each
 * point, what happens when a request fails or the device is unknown, and what the menu does with
 * the user it gets or finds stored. Stored preferences and the offline flag have to be set before
 * LoadMain, since the menu acts on them as it starts. Tests with several cases shut the scene down
 * and call SetUp again after each one.
 */
#include "MenuFixture.h"
#include "economy/TimeManager.h"
#include "engine/Input.h"

namespace {

using MenusSignIn = MenuFixture;

TEST_F(MenusSignIn, ChainRunsOneRequestAtATimeAndStoresTheCatalogues) {
    LoadMain();
    Frames(1);
    EXPECT_TRUE(Shown("LaodingGo"));
    EXPECT_FALSE(Shown("ShowWhenLoginGo"));
    // Equal prices keep the server's order.
    std::vector<Models::Asset> assets = {{1, AssetType::PIECE, 500, "b"},
                                         {2, AssetType::PIECE, 0, "a"},
                                         {3, AssetType::WALL, 500, "c"},
                                         {4, AssetType::WALL, 100, "d"}};
    std::vector<Models::ShopCoin> shop = {{"free_coin", 100, 0, false, 30, ShopType::FREE},
                                          {"wheel", 0, 3000, false, 60, ShopType::FORTUNE},
                                          {"goldpack1", 1000, 5000, false, 0, ShopType::DEFAULT}};
    // The login is already out by now, so the whole chain of six adds five more requests.
    size_t before = transport->sent.size();
    SignIn(SomeUser(), shop, assets);
    EXPECT_EQ(transport->sent.size(), before + 5);
    EXPECT_FALSE(Pending());

    EXPECT_FALSE(Shown("LaodingGo"));
    EXPECT_TRUE(Shown("ShowWhenLoginGo"));
    EXPECT_EQ(GameConstant::Matches.size(), 3u);
    std::vector<std::uint32_t> order;
    for (const auto& a : GameConstant::Assets) order.push_back(a.ID);
    // Sorted by price across both kinds: 2 at 0, 4 at 100, then 1 and 3 at 500. The sort must be
    // stable for 1 to stay ahead of 3.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 4, 1, 3}));
    // The signed-in user is also written to the preferences, which is where the offline mode takes
    // its user from.
    auto stored = Models::Parse<Models::User>(Preferences::GetString("user"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Zuz");
    EXPECT_EQ(Models::User::Instance().ID, 7u);
    EXPECT_EQ(Text("NameLabel"), "Zuz");
    EXPECT_EQ(Text("GoldLabel"), "1,000");

    auto& times = TimeManager::Instance()->ShopRemainingTime();
    // The free pack and the wheel get a countdown and the ordinary pack gets none. The size is
    // checked before the lookup by name, which could add an entry of its own.
    EXPECT_EQ(times.size(), 2u);
    EXPECT_EQ(times.count("goldpack1"), 0u);
    EXPECT_FLOAT_EQ(times["wheel"], 60);
}

// Whichever request fails, the chain starts again at the login, and only after five seconds.
TEST_F(MenusSignIn, AnyFailureRetriesFromTheLoginAfterFiveSeconds) {
    const std::vector<std::string> chain = {
        "/user/login", "/match/getMatches", "/shop/coins", "/asset/getAssets", "/inbox", "/avatar"};
    for (size_t failAt = 0; failAt < chain.size(); ++failAt) {
        SCOPED_TRACE(chain[failAt]);
        LoadMain();
        Frames(1);
        // Lets the requests before the failing one succeed. With failAt at 2, the login and the
        // matches are answered and /shop/coins is the one to fail. The first two need real bodies;
        // the rest accept an empty list.
        for (size_t i = 0; i < failAt; ++i) {
            ASSERT_EQ(LastPath(), chain[i]);
            Answer(200, i == 0 ? Models::Write(SomeUser()) : i == 1 ? Models::Write(SomeMatches()) : "[]");
        }
        ASSERT_EQ(LastPath(), chain[failAt]);
        // The login fails by silence and the others by a server error, so both kinds of failure
        // lead to the same retry.
        Answer(failAt == 0 ? RequestManager::NoResponse : 500);
        const size_t afterFailure = transport->sent.size();
        // 4.9 seconds and then 0.2 more bracket the five second wait: nothing may be sent before
        // it, and exactly one request after it.
        Seconds(4.9);
        EXPECT_EQ(transport->sent.size(), afterFailure);
        EXPECT_TRUE(Shown("LaodingGo"));
        EXPECT_FALSE(Shown("RegisterPanel"));
        Seconds(0.2);
        ASSERT_EQ(transport->sent.size(), afterFailure + 1);
        EXPECT_EQ(LastPath(), "/user/login");
        // A server that stays away is asked again every five seconds, without limit.
        Answer(RequestManager::NoResponse);
        Seconds(5.1);
        EXPECT_EQ(transport->sent.size(), afterFailure + 2);
        EXPECT_FALSE(Shown("ShowWhenLoginGo"));
        // The framework calls SetUp once per test, so the loop rebuilds the fixture itself.
        // Without it the next case would start in the middle of the retries of this one.
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusSignIn, UnknownDeviceRegistersANameAndSignsIn) {
    LoadMain();
    Frames(1);
    // A 404 to the login means that the device is unknown. It opens the registration instead of
    // starting the five second retry.
    Answer(404);
    EXPECT_TRUE(Shown("RegisterPanel"));
    EXPECT_FALSE(Shown("LaodingGo"));

    const size_t sent = transport->sent.size();
    main->Register();
    Frames(1);
    EXPECT_EQ(transport->sent.size(), sent) << "an empty name sends nothing";
    EXPECT_TRUE(Shown("RegisterPanel"));

    Find("InputNameLabel")->GetComponent<InputField>()->SetText(" Zuz");
    main->Register();
    EXPECT_FALSE(Shown("RegisterPanel"));
    EXPECT_TRUE(Shown("LaodingGo")) << "while the registration is outstanding";
    ASSERT_EQ(LastPath(), "/user/register");
    auto body = nlohmann::json::parse(transport->Last().body);
    EXPECT_EQ(body["name"], " Zuz") << "the name is sent as typed";
    EXPECT_EQ(body["deviceId"], "device-1");
    // The answer to the registration needs no body, because the menu logs in again afterwards and
    // gets the user from that.
    Answer(200);
    EXPECT_EQ(LastPath(), "/user/login");
    SignIn(SomeUser());
    EXPECT_TRUE(Shown("ShowWhenLoginGo"));
}

TEST_F(MenusSignIn, FailedRegistrationShowsNothingUntilTheRetriedLoginAsksAgain) {
    LoadMain();
    Frames(1);
    Answer(404);
    Find("InputNameLabel")->GetComponent<InputField>()->SetText("Zuz");
    main->Register();
    // After a server error neither the panel nor the loading sign is shown. The way back is the
    // retried login, whose 404 opens the panel again.
    Answer(500);
    EXPECT_FALSE(Shown("RegisterPanel"));
    EXPECT_FALSE(Shown("LaodingGo"));
    Seconds(5.1);
    EXPECT_EQ(LastPath(), "/user/login");
    Answer(404);
    EXPECT_TRUE(Shown("RegisterPanel"));
}

TEST_F(MenusSignIn, RefusedNameSaysWhyAndAsksAgain) {
    // The body of a 400 picks the message. The last reason has no message of its own among these
    // and gets the general refusal.
    const std::pair<std::string, std::string> cases[] = {
        {"name_characters", "dialog_name_characters"},
        {"name_long", "dialog_name_long"},
        {"name_empty", "dialog_name_empty"},
        {"reserved device id", "dialog_name_refused"},
    };
    for (const auto& [reason, key] : cases) {
        LoadMain();
        Frames(1);
        Answer(404);
        Find("InputNameLabel")->GetComponent<InputField>()->SetText("x");
        main->Register();
        const size_t sent = transport->sent.size();
        Answer(400, reason);
        EXPECT_TRUE(Shown("RegisterPanel")) << reason;
        EXPECT_FALSE(Shown("LaodingGo")) << reason;
        EXPECT_TRUE(Shown("ErrorPanelGo")) << reason;
        EXPECT_EQ(Text("ErrorLabel"), Localization::Get(key)) << reason;
        // Longer than the five seconds after which a failed login would be sent again, so a retry
        // started by mistake would show up in the count.
        Seconds(6);
        EXPECT_EQ(transport->sent.size(), sent) << reason << ": no retry; the player types another name";
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusSignIn, AnAnswerOfTooManyRequestsShowsTheNoticeAndTheSignInRetries) {
    LoadMain();
    Frames(1);
    // The notice does not replace the retry: after a 429 the login goes out again after the usual
    // five seconds.
    Answer(429, "too many requests");
    EXPECT_TRUE(Shown("ErrorPanelGo"));
    EXPECT_EQ(Text("ErrorLabel"), Localization::Get("dialog_rate_limited"));
    Seconds(5.1);
    EXPECT_EQ(LastPath(), "/user/login");
}

TEST_F(MenusSignIn, RateUsAfterMoreThanTwoWinsUnlessAnswered) {
    struct Case {
        int wins;
        bool answered;
        bool shown;
    };
    // Two wins are not enough and three are. The third case has the same three wins and differs
    // only in the stored answer, which alone keeps the prompt away.
    for (auto [wins, answered, shown] : {Case{2, false, false}, Case{3, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE(wins);
        if (answered) Preferences::SetInt("rate", 1);
        LoadMain();
        Frames(1);
        auto user = SomeUser();
        user.win = wins;
        SignIn(user);
        EXPECT_EQ(Shown("RateUsGo"), shown);
        SceneManager::Shutdown();
        SetUp();
    }
}

// A third win that is also a new level: the notice first, the prompt only once the notice has gone,
// whichever way it went; the back key then closes the prompt too.
TEST_F(MenusSignIn, PanelsThatOpenOnTheirOwnComeOneAtATime) {
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"its button",
         [this] {
             for (auto& action : Find("NewLevelCloseButton")->GetComponent<Button>()->onClick) action();
         }},
        {"back key", [] { Input::Back(); }},
    };
    for (const auto& [how, close] : cases) {
        SCOPED_TRACE(how);
        // Stored before the menu loads. Together with the three wins it makes both panels due at
        // the same sign-in.
        Preferences::SetInt("level", 1);
        LoadMain();
        Frames(1);
        auto user = SomeUser();
        user.win = 3;
        SignIn(user);
        // A second frame gives the prompt a chance to slip in over the notice, which it must not
        // do.
        Frames(2);
        EXPECT_TRUE(Shown("NewLevelGo"));
        EXPECT_FALSE(Shown("RateUsGo"));
        close();
        Frames(1);
        EXPECT_FALSE(Shown("NewLevelGo"));
        EXPECT_TRUE(Shown("RateUsGo"));
        // The back key has to be used up by the prompt. If it went further, the exit question
        // would open, which the last check rules out.
        Input::Back();
        Frames(1);
        EXPECT_FALSE(Shown("RateUsGo"));
        EXPECT_FALSE(Shown("NewLevelGo")) << "each panel shows once";
        EXPECT_FALSE(DialogBox::Instance()->IsOpen()) << "no exit question";
        SceneManager::Shutdown();
        SetUp();
    }
}

// The badge lights for a countdown below zero only; zero is not yet available.
TEST_F(MenusSignIn, ShopBadgeForAnOfferBelowZero) {
    struct Case {
        float freeCoin;
        float videos;
        bool lit;
    };
    // Either countdown is enough to light the badge. The -0.5 would become 0 if it were cut to a
    // whole number, so the comparison has to be made on the fraction.
    for (auto [freeCoin, videos, lit] :
         {Case{10, 10, false}, Case{0, 0, false}, Case{-1, 10, true}, Case{10, -0.5f, true}}) {
        SCOPED_TRACE(testing::Message() << freeCoin << " " << videos);
        LoadMain();
        Frames(1);
        auto user = SomeUser();
        user.freeCoinVideoList.remainingTime = videos;
        SignIn(user, {{"free_coin", 100, 0, false, freeCoin, ShopType::FREE}});
        EXPECT_EQ(Shown("ShopInfoGo"), lit);
        SceneManager::Shutdown();
        SetUp();
    }
}

// After the sign-in the badge follows the countdowns: a claim restarts one, and one that runs out lights it.
TEST_F(MenusSignIn, ShopBadgeFollowsTheCountdownsAfterTheSignIn) {
    LoadMain();
    Frames(1);
    auto user = SomeUser();
    // Keeps the video offer waiting, so that the badge depends on the free pack alone.
    user.freeCoinVideoList.remainingTime = 10;
    SignIn(user, {{"free_coin", 100, 0, false, -1, ShopType::FREE}});
    ASSERT_TRUE(Shown("ShopInfoGo"));
    auto* time = TimeManager::Instance();
    ASSERT_NE(time, nullptr);
    time->ChangeShopRemainingTime("free_coin", 3600);
    // The badge is brought up to date as frames run, so a changed countdown is not visible before
    // the next one.
    Frames(1);
    EXPECT_FALSE(Shown("ShopInfoGo")) << "claimed";
    time->ChangeShopRemainingTime("free_coin", -0.5f);
    Frames(1);
    EXPECT_TRUE(Shown("ShopInfoGo")) << "run out";
}

TEST_F(MenusSignIn, OfflineModeRunsOnTheStoredUserWithoutTheServer) {
    auto user = SomeUser();
    // Differs from the 1,000 gold that SomeUser brings, so the label shows that the amount was
    // read from the preferences.
    user.gold = 730;
    Preferences::SetString("user", Models::Write(user));
    GameConstant::OfflineMode = true;
    LoadMain();
    Frames(2);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(Shown("ShowWhenLoginGo"));
    EXPECT_FALSE(Shown("LaodingGo"));
    EXPECT_EQ(Text("NameLabel"), "Zuz");
    EXPECT_EQ(Text("GoldLabel"), "730");
}

TEST_F(MenusSignIn, DamagedStoredUserStillOpensTheOfflineMenu) {
    // Text that can't be parsed must not stop the menu: it opens with no gold, and the label
    // writes that as "0", not as the empty string that Grouped gives.
    Preferences::SetString("user", "{not json");
    GameConstant::OfflineMode = true;
    LoadMain();
    Frames(2);
    EXPECT_TRUE(Shown("ShowWhenLoginGo"));
    EXPECT_EQ(Text("GoldLabel"), "0");
}

TEST_F(MenusSignIn, FreshTutorialHidesTheMainMenu) {
    // The tutorial counts as fresh when its key is missing, so the key is removed before the menu
    // loads.
    Preferences::DeleteKey("tutorial");
    LoadMain();
    Frames(1);
    EXPECT_TRUE(Shown("TutorialGo"));
    EXPECT_FALSE(Shown("MainMenuGo"));
    // The order matters: the close button comes first, then the yes button confirms. Only after
    // both is the main menu expected and the key stored.
    for (const char* control : {"TutorialGoCloseButton", "YesButton"}) {
        SceneObject* button = Find(control);
        ASSERT_NE(button, nullptr) << control;
        for (auto& action : button->GetComponent<Button>()->onClick) action();
    }
    EXPECT_TRUE(Shown("MainMenuGo"));
    EXPECT_FALSE(Shown("TutorialGo"));
    EXPECT_TRUE(Preferences::HasKey("tutorial"));
}

}  // namespace
