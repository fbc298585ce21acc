/*
 * Checks the dialog box, its notices and the inbox message panel by driving them with stepped
 * frames and simulated pointer presses. The base fixture resets the engine's static state, loads a
 * scene whose builder makes a dialog box, and hands that box to the tests through the singleton
 * accessor. A derived fixture adds a message panel wired by hand to the same scene root. Link
 * openings are caught by a handler that records the address, so nothing leaves the process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/DialogBox.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/MessagePanel.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "net/models/Catalogue.h"

namespace {

class MatchDialog : public ::testing::Test {
  protected:
    // The scene has to be loaded before the singleton is read, since its builder is what makes the
    // box. The fatal assertion keeps a test body from running when the singleton is not the box
    // just built.
    void SetUp() override {
        Reset();
        SceneManager::Register("First", [this](SceneObject& root) { built = &BuildDialogBox(root); });
        SceneManager::Register("Second", [this](SceneObject& root) { again = &BuildDialogBox(root); });
        SceneManager::LoadSceneNow("First");
        box = DialogBox::Instance();
        ASSERT_EQ(box, built);
    }
    void TearDown() override {
        Reset();
        // Tests install handlers that capture their own locals or the fixture by reference, so one
        // left in place would dangle once the test ends.
        Application::openUrlHandler = nullptr;
    }
    // Runs before and after each test because all of this state is static and would otherwise
    // carry over from one test to the next.
    static void Reset() {
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        Preferences::OpenInMemory();
        Dispatcher::BindMainThread();
    }
    // Goes through the pointer at the button's position instead of calling the button, so hidden
    // or covered buttons are put to the test as well.
    static void Press(Button* b) {
        Vector2 at = b->gameObject().WorldPosition().xy();
        Input::PointerDown(at);
        Input::PointerUp(at);
    }
    bool LoadingShown() const { return box->laodingGo->activeSelf(); }

    DialogBox* built = nullptr;
    DialogBox* again = nullptr;
    DialogBox* box = nullptr;
};

// The Wi-Fi notice shown before the load acts as a marker: it must still show afterwards, which
// proves that the box kept its state as well as its address. The second scene builds a box too,
// yet one box remains under the persistent root and none under the scene's.
TEST_F(MatchDialog, SurvivesSceneLoadsAndLaterCopiesGo) {
    box->ShowWifi();
    SceneManager::LoadScene("Second");
    SceneManager::Frame(1 / 60.f);
    SceneManager::Frame(1 / 60.f);
    EXPECT_EQ(DialogBox::Instance(), box);
    EXPECT_TRUE(box->wifiGo->activeSelf());
    EXPECT_EQ(SceneManager::Persistent().GetComponentsInChildren<DialogBox>(true).size(), 1u);
    EXPECT_EQ(SceneManager::Root().GetComponentInChildren<DialogBox>(true), nullptr);
    EXPECT_TRUE(DialogBox::created());
}

// Each box's buttons run only the actions it was given, and only a caller's Close() closes it.
TEST_F(MatchDialog, ButtonsRunTheirOwnActions) {
    std::vector<std::string> ran;
    box->ShowOkDialog("first", [&] { ran.push_back("first"); });
    // Showing the box again replaces the earlier action: the single press below must add "second"
    // and not "first".
    box->ShowOkDialog("second", [&] { ran.push_back("second"); });
    EXPECT_EQ(box->descriptionLabel->text, "second");
    Press(box->okButton);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_TRUE(box->IsOpen()) << "an action that does not close left the box closed";

    box->ShowYesDialog(
        "sure?",
        [&] {
            ran.push_back("yes");
            box->Close();
        },
        [&] { ran.push_back("no"); });
    EXPECT_TRUE(box->IsYesNo());
    EXPECT_FALSE(box->okPanelGo->activeSelf());
    Press(box->okButton);  // hidden with its row: reaches nothing
    Press(box->noButton);
    EXPECT_TRUE(box->IsOpen());
    // Only the yes action calls Close(), so the box stays open after the press on no and shuts
    // after this one.
    Press(box->yesButton);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "no", "yes"}));
}

TEST_F(MatchDialog, LoadingAndTheBoxHideEachOther) {
    box->ShowLoading();
    ASSERT_TRUE(LoadingShown());
    // Both answers share one counter, so zero at the end shows that hiding the question behind the
    // loading sign ran neither of them.
    int answers = 0;
    box->ShowYesDialog(
        "q", [&] { answers++; }, [&] { answers++; });
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(box->IsYesNo());

    box->ShowLoading();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(answers, 0);
    box->CloseLoading();
    EXPECT_FALSE(LoadingShown());
}

// The notices are separate objects: showing one hides no other.
TEST_F(MatchDialog, NoticesAreIndependent) {
    box->ShowOkDialog("open", [] {});
    box->ShowError("bad code");
    box->ShowInfo("saved");
    box->ShowServerDown("down");
    box->ShowUpdate();
    box->SetFreezActive(true);
    box->ShowWifi();
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(box->errorLabel->text, "bad code");
    EXPECT_EQ(box->_infoLabel->text, "saved");
    EXPECT_EQ(box->_serverDownLabel->text, "down");
    for (SceneObject* o : {box->errorPanelGo, box->_infoPanelGo, box->_serverDownGo, box->updateGo,
                           box->_freezGo, box->wifiGo})
        EXPECT_TRUE(o->activeSelf()) << o->name;
    box->CloseWifi();
    box->SetFreezActive(false);
    EXPECT_FALSE(box->wifiGo->activeSelf());
    EXPECT_FALSE(box->_freezGo->activeSelf());
    EXPECT_TRUE(box->IsOpen());
}

// Each notice hides by itself after its time; one shown again while it shows stays its full time anew.
TEST_F(MatchDialog, ANoticeShownAgainStaysItsFullTimeFromThen) {
    // Adding 0.5 rounds to the nearest frame, as the cast alone would drop one if the product fell
    // just under a whole number: 2 seconds give 120.5, hence 120 frames.
    auto frames = [](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) SceneManager::Frame(1 / 60.f);
    };
    struct Case {
        const char* notice;
        std::function<void(const std::string&)> show;
        SceneObject* panel;
    };
    const Case cases[] = {
        {"error", [this](const std::string& t) { box->ShowError(t); }, box->errorPanelGo},
        {"information", [this](const std::string& t) { box->ShowInfo(t); }, box->_infoPanelGo},
    };
    // With a notice time of N seconds, the second showing comes at N - 1. The check two seconds
    // later, at N + 1, is past the first showing's end but within the second's. The last check
    // falls N + 0.1 seconds after the second showing, the extra 0.1 being six frames of margin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        c.show("first");
        frames(DialogBox::kNoticeSeconds - 1);
        ASSERT_TRUE(c.panel->activeSelf());
        c.show("second");
        frames(2);
        EXPECT_TRUE(c.panel->activeSelf()) << "past the first showing's time, within the second's";
        frames(DialogBox::kNoticeSeconds - 2 + 0.1);
        EXPECT_FALSE(c.panel->activeSelf());
    }
}

// Unlike a box shown with a caller's action, this one is given none and must close on its own OK
// press.
TEST_F(MatchDialog, NoResponseClosesItself) {
    box->ShowLoading();
    box->ShowNoResponse();
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(box->descriptionLabel->text, Localization::Get("noResponse"));
    EXPECT_FALSE(box->IsYesNo());
    Press(box->okButton);
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(MatchDialog, ForceUpdateIsAnOkBox) {
    int pressed = 0;
    box->ShowForceUpdate("update", [&] { pressed++; });
    EXPECT_TRUE(box->IsOpen());
    EXPECT_FALSE(box->IsYesNo());
    Press(box->okButton);
    EXPECT_EQ(pressed, 1);
}

// The open box takes every press: nothing under it is reached.
TEST_F(MatchDialog, OpenBoxBlocksTheScene) {
    SceneObject& under = SceneManager::Root().AddChild("Under");
    under.transform.localPosition = {100, 100};
    under.AddComponent<Sprite>().depth = 10;
    under.AddComponent<BoxCollider>();
    // Proves that the object can be hit before the box opens; without this the later mismatch
    // could pass for the wrong reason.
    EXPECT_EQ(Input::HitTest({100, 100}), &under);
    box->ShowOkDialog("x", [] {});
    EXPECT_NE(Input::HitTest({100, 100}), &under);
    box->Close();
    EXPECT_EQ(Input::HitTest({100, 100}), &under);
}

TEST_F(MatchDialog, DownloadOpensTheMarketPage) {
    std::vector<std::string> opened;
    Application::openUrlHandler = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // The settings outlive the test and Reset() does not restore them, so the old page is put back
    // by hand.
    const std::string saved = Settings::Current().marketPage;
    Settings::Current().marketPage = "market://details?id=org.example.walls";
    box->Donwload();
    Settings::Current().marketPage = saved;
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=org.example.walls"});
}

class MatchMessagePanel : public MatchDialog {
  protected:
    // The base set-up comes first: it resets the engine and loads the scene under whose root the
    // panel is built.
    void SetUp() override {
        MatchDialog::SetUp();
        SceneObject& o = SceneManager::Root().AddChild("MessagePanel");
        panel = &o.AddComponent<MessagePanel>();
        panel->_titleLabel = &o.AddChild("TitleLabel").AddComponent<Label>();
        panel->_messageLabel = &o.AddChild("MessageLabel").AddComponent<Label>();
        SceneObject& more = o.AddChild("MoreBtn");
        more.AddComponent<BoxCollider>();
        panel->_moreBtn = &more.AddComponent<Button>();
        Application::openUrlHandler = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    MessagePanel* panel = nullptr;
    std::vector<std::string> opened;
};

// Every case carries the same link, so only the message type can decide whether the button shows.
// The link type comes again at the end to prove that a button hidden by an earlier message returns
// when the panel is reused.
TEST_F(MatchMessagePanel, LinkButtonOnlyForLinkMessages) {
    struct Case {
        InboxType type;
        bool link;
    };
    for (Case c : {Case{InboxType::URL, true}, Case{InboxType::DEFAULT, false},
                   Case{InboxType::FRIEND_REQUEST, false}, Case{InboxType::URL, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        opened.clear();
        Models::Inbox inbox{"News", "Read more", "https://example.org/a?b=c", c.type, 0};
        panel->Set(inbox);
        EXPECT_EQ(panel->_titleLabel->text, "News");
        EXPECT_EQ(panel->_messageLabel->text, "Read more");
        EXPECT_EQ(panel->_moreBtn->gameObject().activeSelf(), c.link);
        // Called directly, not through the pointer, so that the action runs even while the button
        // is hidden: for the other types it must still open nothing.
        panel->_moreBtn->OnClick();
        EXPECT_EQ(opened, c.link ? std::vector<std::string>{"https://example.org/a?b=c"}
                                 : std::vector<std::string>{});
    }
}

}  // namespace
