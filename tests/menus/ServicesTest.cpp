// The scenes work through the services they are handed at load, not through what a look-up would find.
#include "MenuFixture.h"

namespace {

class SceneServices : public MenuFixture {};

TEST_F(SceneServices, BothScenesSendThroughTheServerTheyAreHanded) {
    // The fixture's client is the survivor a look-up finds first; the scenes get another one.
    auto& given = SceneManager::Persistent().AddChild("GivenServer").AddComponent<ServerManager>(&requests);
    given.serverUri = "http://given.test";
    given.deviceId = "device-1";
    services.server = &given;
    Scenes::RegisterAll(services);
    SceneManager::LoadSceneNow("Preload");
    Frames(1);
    ASSERT_FALSE(transport->sent.empty());
    EXPECT_EQ(transport->Last().uri, "http://given.test/config");
    Answer(200, Models::Write(Models::Config{"minClientVersion", 1}));
    Frames(2);
    ASSERT_EQ(SceneManager::ActiveScene(), "Main");
    EXPECT_EQ(transport->Last().uri, "http://given.test/user/login");
}

TEST_F(SceneServices, WithoutADialogBoxTheFirstSceneBuildsTheOneEveryLaterSceneUses) {
    ASSERT_EQ(services.dialog, nullptr);
    Scenes::RegisterAll(services);
    SceneManager::LoadSceneNow("Preload");
    DialogBox* kept = DialogBox::Instance();
    ASSERT_NE(kept, nullptr);
    GameConstant::OfflineMode = true;
    SceneManager::LoadSceneNow("Main");
    Frames(1);
    EXPECT_EQ(SceneManager::Root().GetComponentsInChildren<DialogBox>(true).size() +
                  SceneManager::Persistent().GetComponentsInChildren<DialogBox>(true).size(),
              1u);
    EXPECT_EQ(DialogBox::Instance(), kept);
    // A panel that needs the server says so in the kept box, offline.
    auto* main = MainManager::Instance();
    ASSERT_NE(main, nullptr);
    main->ShowGo(Find("LeaderboardPanel"));
    EXPECT_TRUE(kept->errorPanelGo->activeInHierarchy());
}

// The channels only report; the menu's notices show it in the kept dialog box.
TEST_F(SceneServices, TheMenuShowsWhatTheChannelsReport) {
    LoadMain();
    Frames(1);
    auto* channel = RealtimeServerManager::Instance();
    ASSERT_TRUE(channel->onConnectionLost);
    channel->onConnectionLost(true);
    EXPECT_TRUE(Shown("WifiGo"));
    channel->onConnectionLost(false);
    EXPECT_FALSE(Shown("WifiGo"));
    for (auto* limited : {&channel->onRateLimited, &RealtimeMainManager::Instance()->onRateLimited}) {
        DialogBox::Instance()->errorPanelGo->SetActive(false);
        ASSERT_TRUE(*limited);
        (*limited)();
        EXPECT_TRUE(Shown("ErrorPanelGo"));
        EXPECT_EQ(Text("ErrorLabel"), Localization::Get("dialog_rate_limited"));
    }
}

}  // namespace
