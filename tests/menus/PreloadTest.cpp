/*
 * Follows the scene "Preload" through its "/config" request and the ways on from there: into
 * "Main", to the update notice, to the panel for an unusable server, or to the offer of offline
 * mode. What decides is the status and body of the answer, the version number in it, and whether a
 * "user" is stored in the preferences. Tests that go through several starts put
 * SceneManager::Shutdown and SetUp between them, so that each start begins from fresh state.
 */
#include <unistd.h>

#include <filesystem>

#include "MenuFixture.h"
#include "engine/Settings.h"
#include "match/GameManager.h"
#include "platform/UserSettingsFile.h"

namespace {
namespace fs = std::filesystem;

class MenusPreload : public MenuFixture {
  protected:
    // The scene sends its request on the first frame, hence the frame before the check.
    void LoadPreload() {
        Scenes::RegisterAll(services);
        SceneManager::LoadSceneNow("Preload");
        Frames(1);
        ASSERT_EQ(LastPath(), "/config");
    }
    void Press(Button* button) {
        ASSERT_NE(button, nullptr);
        // The list is copied so that the loop stays valid if an action changes the button's
        // handlers or destroys the button.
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
    // 26 still passes and 27 stops, so a server version equal to the client's is accepted.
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
    // SetUp has selected English, so this counts as a first start only once the "Language" key is
    // gone.
    Preferences::DeleteKey("Language");
    LoadPreload();
    EXPECT_EQ(Preferences::GetString("Language"), "Persian");
    EXPECT_EQ(Localization::Language(), "Persian");
    SceneManager::Shutdown();
    SetUp();
    Localization::SetLanguage("English");
    LoadPreload();
    EXPECT_EQ(Localization::Language(), "English") << "a chosen language stays";
}

// A device that never signed in is told why the server could not be used and where it was looked for.
TEST_F(MenusPreload, AFreshDeviceIsToldWhyTheServerCannotBeUsed) {
    struct Case {
        std::int64_t status;
        const char* key;
    };
    // Transport failures and HTTP codes share one status value. Each transport failure has its own
    // text, whereas 404 and a 200 with an HTML body share one: something answers there, but it is
    // not the game.
    const Case cases[] = {
        {HttpTransport::Refused, "dialog_server_refused"},
        {HttpTransport::HostNotFound, "dialog_server_host_not_found"},
        {HttpTransport::CertificateRejected, "dialog_server_certificate"},
        {HttpTransport::TlsFailed, "dialog_server_not_tls"},
        {HttpTransport::TimedOut, "dialog_server_silent"},
        {RequestManager::NoResponse, "dialog_server_no_reply"},
        {404, "dialog_server_not_game"},
        {200, "dialog_server_not_game"},  // a reply that is no version answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        LoadPreload();
        Answer(c.status, c.status == 200 ? "<html>welcome</html>" : "");
        EXPECT_FALSE(Shown("LaodingGo"));
        EXPECT_FALSE(Dialog().IsOpen());
        ASSERT_TRUE(Shown("ServerProblemPanel"));
        // The fixture's address names no port, so the message shows the HTTP default, 80.
        EXPECT_EQ(Text("ServerProblemLabel"), Localization::Format(c.key, "game.test:80"));
        EXPECT_FALSE(GameConstant::OfflineMode) << "offline mode needs a stored player";
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(MenusPreload, TheServerPanelRetriesOrPlaysOnAnotherServer) {
    const fs::path dir = fs::temp_directory_path() / ("pw-preload-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    UserSettingsFile::Override((dir / "settings.json").string());
    // Settings::Current() hands out one shared object, so a copy is kept here and put back at the
    // end for the tests that follow.
    const Settings before = Settings::Current();
    Settings::Current().serverUri = "http://game.test";
    Settings::Current().matchSocketUri = "http://game.test:81";

    LoadPreload();
    Answer(HttpTransport::Refused);
    ASSERT_TRUE(Shown("ServerProblemPanel"));
    auto* input = Find("ServerAddressInput")->GetComponent<InputField>();
    EXPECT_EQ(input->text, "http://game.test") << "the field starts on the address that failed";
    // The retry adds one request and the bad address must add none, so both checks below expect
    // sent + 1.
    const size_t sent = transport->sent.size();
    Press(Find("ServerRetryButton")->GetComponent<Button>());
    EXPECT_FALSE(Shown("ServerProblemPanel"));
    EXPECT_EQ(transport->sent.size(), sent + 1);
    EXPECT_EQ(LastPath(), "/config");
    Answer(HttpTransport::Refused);

    // A bad address is said in the panel; nothing is asked and nothing stored.
    input->SetText("192.168.1.20:8080");
    // Host and port alone are refused; the address accepted further down also has its scheme.
    Press(Find("ServerAddressButton")->GetComponent<Button>());
    EXPECT_TRUE(Shown("ServerProblemPanel"));
    EXPECT_EQ(Text("ServerProblemLabel"),
              Localization::Format("dialog_server_address_bad", "192.168.1.20:8080"));
    EXPECT_EQ(transport->sent.size(), sent + 1);
    EXPECT_FALSE(fs::exists(dir / "settings.json"));

    input->SetText("http://192.168.1.20:9080");
    Press(Find("ServerAddressButton")->GetComponent<Button>());
    EXPECT_EQ(transport->Last().uri, "http://192.168.1.20:9080/config");
    // The match address follows from the one typed in, one port higher: 9080 gives 9081, as with
    // 80 and 81 in the settings above.
    EXPECT_EQ(Settings::Current().matchSocketUri, "http://192.168.1.20:9081");
    auto stored = UserSettingsFile::Read();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["serverUri"], "http://192.168.1.20:9080") << "the next start goes there too";
    EXPECT_EQ((*stored)["matchSocketUri"], "http://192.168.1.20:9081");

    Settings::Current() = before;
    UserSettingsFile::Override("");
    fs::remove_all(dir);
}

// Two people can play on this device at once, with no account and no server.
TEST_F(MenusPreload, TheServerPanelOpensTheMatchOnThisDevice) {
    LoadPreload();
    Answer(HttpTransport::Refused);
    Press(Find("PlayHereButton")->GetComponent<Button>());
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveScene(), "Main");
    EXPECT_TRUE(GameConstant::OfflineMode);
    EXPECT_FALSE(GameManager::Instance()->Setup().Online());
    EXPECT_TRUE(Shown("MatchGo"));
    EXPECT_FALSE(Shown("RegisterPanel"));
    EXPECT_FALSE(Preferences::HasKey("user"));
}

TEST_F(MenusPreload, UnreachableServerOffersOfflineModeToASignedInDevice) {
    // The stored user makes the difference: with it, the failure opens a yes/no dialog instead of
    // the server panel.
    Preferences::SetString("user", Models::Write(SomeUser()));
    LoadPreload();
    Answer(RequestManager::NoResponse);
    ASSERT_TRUE(Dialog().IsYesNo());
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_connection_error"));
    // No asks the server again, which sends a second "/config"; yes goes on in offline mode.
    Press(Dialog().noButton);
    EXPECT_EQ(LastPath(), "/config");
    Answer(RequestManager::NoResponse);
    Press(Dialog().yesButton);
    EXPECT_FALSE(Dialog().IsOpen());
    Frames(2);
    EXPECT_TRUE(GameConstant::OfflineMode);
    EXPECT_EQ(SceneManager::ActiveScene(), "Main");
    // No login was answered in this test, so the name comes from the stored record.
    EXPECT_EQ(Text("NameLabel"), "Zuz");
}

}  // namespace
