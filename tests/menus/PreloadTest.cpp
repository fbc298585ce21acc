/*
 * Covers the start of the program in the scene "Preload", from the request for /config to the next
 * scene or a dialog. LoadPreload leaves that request outstanding, and each test then decides its
 * answer: a version number, or no response at all. What follows depends on Preferences, where a
 * stored user makes offline mode available and a stored language keeps the first-start choice from
 * running.
 */
#include "MenuFixture.h"

namespace {

class MenusPreload : public MenuFixture {
  protected:
    void LoadPreload() {
        Scenes::RegisterAll();
        SceneManager::LoadSceneNow("Preload");
        Frames(1);
        ASSERT_EQ(LastPath(), "/config");
    }
    void Press(Button* button) {
        ASSERT_NE(button, nullptr);
        // Works on a copy, so an action that changes the button's list does not disturb the loop.
        auto actions = button->onClick;
        for (auto& action : actions) action();
    }
    DialogBox& Dialog() const { return *DialogBox::Instance(); }
};

TEST_F(MenusPreload, ServerVersionAboveTheClientsStopsAtTheUpdateNotice) {
    struct Case {
        int serverVersion;
        bool update;
    };
    // The client accepts a server version up to 26, its own included; 27 is the first that stops
    // it.
    for (auto [serverVersion, update] : {Case{25, false}, Case{26, false}, Case{27, true}}) {
        SCOPED_TRACE(serverVersion);
        LoadPreload();
        EXPECT_TRUE(Shown("LaodingGo")) << "while the version check is outstanding";
        Answer(200, Models::Write(Models::Config{"minClientVersion", serverVersion}));
        Frames(2);
        EXPECT_EQ(SceneManager::ActiveScene(), update ? "Preload" : "Main");
        EXPECT_EQ(Shown("UpdateGo"), update);
        // Into "Main" the indicator stays up for the sign-in.
        EXPECT_EQ(Shown("LaodingGo"), !update);
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusPreload, FirstStartChoosesPersianOnce) {
    Preferences::DeleteKey("lang");
    LoadPreload();
    EXPECT_EQ(Preferences::GetString("lang"), "Persian");
    EXPECT_EQ(Localization::Language(), "Persian");
    SceneManager::Shutdown();
    SetUp();
    // The stored and the active language differ here, so choosing Persian again would be visible.
    Preferences::SetString("lang", "Persian");
    Localization::SetLanguage("English");
    LoadPreload();
    EXPECT_EQ(Localization::Language(), "English") << "a chosen language stays";
}

TEST_F(MenusPreload, UnreachableServerOnAFreshDeviceOnlyRetries) {
    LoadPreload();
    Answer(RequestManager::NoResponse);
    ASSERT_TRUE(Dialog().IsOpen());
    EXPECT_FALSE(Shown("LaodingGo"));
    EXPECT_FALSE(Dialog().IsYesNo());
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_first_connect_error"));
    // The last path is already /config, so only the count shows that a second request went out.
    const size_t sent = transport->sent.size();
    Press(Dialog().okButton);
    EXPECT_EQ(transport->sent.size(), sent + 1);
    EXPECT_EQ(LastPath(), "/config");
    EXPECT_FALSE(GameConstant::OfflineMode);
}

TEST_F(MenusPreload, UnreachableServerOffersOfflineModeToASignedInDevice) {
    // The stored record is what turns the single retry button into a choice between offline mode
    // and a retry.
    Preferences::SetString("user", Models::Write(SomeUser()));
    LoadPreload();
    Answer(RequestManager::NoResponse);
    ASSERT_TRUE(Dialog().IsYesNo());
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_connection_error"));
    Press(Dialog().noButton);
    EXPECT_EQ(LastPath(), "/config");
    Answer(RequestManager::NoResponse);
    Press(Dialog().yesButton);
    EXPECT_FALSE(Dialog().IsOpen());
    Frames(2);
    EXPECT_TRUE(GameConstant::OfflineMode);
    EXPECT_EQ(SceneManager::ActiveScene(), "Main");
    // No login was answered, so the name can only come from the stored record.
    EXPECT_EQ(Text("NameLabel"), "Zuz");
}

}  // namespace
