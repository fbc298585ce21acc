/*
 * Drives the settings panel in the loaded main scene: volume sliders, language buttons and gift
 * codes. Taps, pointer moves and key presses go in, and the tests read the results from the stored
 * preferences, the audio mixer, the labels on screen, the captured analytics events and the
 * requests sent. Start must run before the other helpers, because it loads the scene they search.
 * Several tests call it again in a loop to begin each case with a new scene.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "AnalyticsCapture.h"
#include "MenuFixture.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/TextDirection.h"
#include "menus/AnalyticsManager.h"
#include "menus/SettingManager.h"

namespace {

class MenusSettings : public MenuFixture {
  protected:
    // The pointer belongs to the scene just loaded, so a repeated Start has to look it up again.
    void Start() {
        LoadMain();
        Frames(1);
        settings = SceneManager::Find("SettingManager")->GetComponent<SettingManager>();
        ASSERT_NE(settings, nullptr);
    }
    // Runs the button's own actions without a pointer and without asking whether it is visible, so
    // the gift tests can press a button in a panel they never opened. The object must carry a
    // Button.
    void Tap(const std::string& name) {
        auto* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        for (auto& action : o->GetComponent<Button>()->onClick) action();
    }
    Slider& SliderOf(const std::string& name) { return *Find(name)->GetComponent<Slider>(); }
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> out;
        for (const auto& j : events_.Lines())
            if (j["type"] == "design") out.push_back(j["event"]);
        return out;
    }
    bool Sent(const std::string& event) const {
        auto events = DesignEvents();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // ends_with gives a bool, which adds 1 for each gift request and 0 for others such as the
    // login.
    std::size_t GiftRequests() const {
        std::size_t n = 0;
        for (const auto& s : transport->sent) n += s.request.uri.ends_with("/giftCode");
        return n;
    }

    SettingManager* settings = nullptr;

  private:
    AnalyticsCapture events_{"settings"};
};

TEST(MenusSettingsLevels, DecibelsFollowTheSliderOnALogScale) {
    // The values fit 20 * log10(value + 0.001): 0 gives -60, 0.5 about -6.00 and 1 about 0.0087.
    // The small addend keeps silence finite. Values outside 0 to 1 count as the nearer end, and
    // NaN, which no comparison would catch, counts as 0.
    const std::pair<float, float> cases[] = {{0.0f, -60.0f},  {0.5f, -6.0f},   {1.0f, 0.0087f},
                                             {2.0f, 0.0087f}, {-1.0f, -60.0f}, {NAN, -60.0f}};
    for (auto [value, decibels] : cases)
        EXPECT_NEAR(SettingManager::Decibels(value), decibels, 0.01) << value;
}

TEST_F(MenusSettings, ANewDeviceStartsAtFullVolume) {
    Start();
    EXPECT_FLOAT_EQ(Preferences::GetFloat("music"), 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("sfx"), 1);
    EXPECT_FLOAT_EQ(SliderOf("MusicSlider").value, 1);
    EXPECT_FLOAT_EQ(SliderOf("SfxSlider").value, 1);
    // -99 lies below the -60 of a silent slider, so a mixer value that was never set cannot pass
    // for a level.
    EXPECT_NEAR(AudioMixer::GetFloat("music", -99), 0.0087, 0.001);
    EXPECT_NEAR(AudioMixer::GetFloat("sfx", -99), 0.0087, 0.001);
}

TEST_F(MenusSettings, StoredVolumesThatAreNotVolumesAreMended) {
    struct Case {
        const char* name;
        std::function<void()> store;
        float slider;
    };
    // Numbers are pulled to the nearer end of 0 to 1, so 1.7 becomes 1 and -0.3 becomes 0. An
    // integer 0 is still a volume and stays silent, while text is none and gives full volume.
    const Case cases[] = {
        {"above 1", [] { Preferences::SetFloat("music", 1.7f); }, 1.0f},
        {"below 0", [] { Preferences::SetFloat("music", -0.3f); }, 0.0f},
        {"a whole number", [] { Preferences::SetInt("music", 0); }, 0.0f},
        {"text", [] { Preferences::SetString("music", "loud"); }, 1.0f},
    };
    for (const auto& c : cases) {
        // Stored before the scene loads, since the sliders and the mixer take their values from
        // the preferences at the start.
        c.store();
        Start();
        EXPECT_FLOAT_EQ(SliderOf("MusicSlider").value, c.slider) << c.name;
        EXPECT_NEAR(AudioMixer::GetFloat("music", -99), SettingManager::Decibels(c.slider), 0.001) << c.name;
    }
}

TEST_F(MenusSettings, SlidersApplyAtOnceAndEveryWayOfClosingRemembersThem) {
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"close button", [this] { Tap("SettingPanelCloseButton"); }},
        {"back key", [] { Input::Back(); }},
        {"tutorial button", [this] { Tap("TutorialButton"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // 0.8 differs from both targets, 0 and 0.5, so a round that saved nothing cannot pass on
        // values left by the round before.
        Preferences::SetFloat("music", 0.8f);
        Preferences::SetFloat("sfx", 0.8f);
        Start();
        SignIn(SomeUser());
        Tap("SettingButton");
        Frames(1);
        // A press at the bar's left end turns the music off; a drag to the middle sets half the effects.
        Slider& music = SliderOf("MusicSlider");
        // Local x runs from minus half the width to plus half; the extra 1 keeps the press just
        // inside the bar, at a value of about 0.
        Vector2 left = music.gameObject().LocalToWorld({-music.size.x / 2 + 1, 0});
        Input::PointerDown(left);
        Input::PointerUp(left);
        Slider& sfx = SliderOf("SfxSlider");
        // The press lands on the right end and the drag ends at local x 0, the middle, so the 0.5
        // comes from following the move and not from the press.
        Input::PointerDown(sfx.gameObject().LocalToWorld({sfx.size.x / 2, 0}));
        Input::PointerMove(sfx.gameObject().LocalToWorld({0, 0}));
        Input::PointerUp(sfx.gameObject().LocalToWorld({0, 0}));
        EXPECT_NEAR(music.value, 0, 0.01);
        EXPECT_NEAR(sfx.value, 0.5, 0.01);
        EXPECT_FLOAT_EQ(AudioMixer::GetFloat("music", 0), SettingManager::Decibels(music.value));
        EXPECT_NEAR(AudioMixer::GetFloat("sfx", 0), -6, 0.1);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("music"), 0.8f) << "not remembered while the panel is open";

        c.close();
        EXPECT_FALSE(Shown("SettingPanel"));
        EXPECT_NEAR(Preferences::GetFloat("music"), 0, 0.01);
        EXPECT_NEAR(Preferences::GetFloat("sfx"), 0.5, 0.01);
    }
    EXPECT_TRUE(Shown("TutorialGo")) << "the tutorial button opened the tutorial";
}

TEST_F(MenusSettings, SwitchingTheLanguageRedrawsTheMenuLeftToRight) {
    Localization::SetLanguage("Persian");
    Start();
    SignIn(SomeUser());
    Tap("SettingButton");
    Frames(1);
    // Taken while the menu is laid out right to left; the mirrored row must have the same distance
    // with the opposite sign, and switching back must restore it.
    const float persianSliderX = Find("MusicSlider")->transform.localPosition.x;
    Tap("EnglishButton");
    EXPECT_EQ(Localization::Language(), "English");
    EXPECT_TRUE(Sent("setting:language:English"));
    EXPECT_EQ(Text("LanguageLabel"), Localization::Get("Language"));
    EXPECT_EQ(Text("SettingTitle"), "Settings");
    EXPECT_TRUE(Shown("SettingPanel")) << "the redraw keeps the open panel";
    EXPECT_FLOAT_EQ(Find("MusicSlider")->transform.localPosition.x, -persianSliderX) << "rows mirror";
    EXPECT_EQ(TextDirection::Aligned(Label::Alignment::Right), Label::Alignment::Left);

    // An unknown language changes nothing and sends no event, so the menu cannot end up without
    // texts.
    settings->ChangeLanguage("Klingon");
    EXPECT_EQ(Localization::Language(), "English");
    EXPECT_FALSE(Sent("setting:language:Klingon"));

    Tap("PersianButton");
    EXPECT_TRUE(Sent("setting:language:Persian"));
    EXPECT_FLOAT_EQ(Find("MusicSlider")->transform.localPosition.x, persianSliderX);
    EXPECT_EQ(TextDirection::Aligned(Label::Alignment::Right), Label::Alignment::Right);
}

TEST_F(MenusSettings, EachGiftCodeAnswerHasItsEventAndNotice) {
    struct Case {
        std::int64_t status;
        std::string event;
        std::string notice;  // empty: no notice, the gold grows by 500 instead
    };
    // The captured events pile up over the rounds, but each row expects a different one, so an
    // earlier row cannot satisfy a later check.
    const Case cases[] = {
        {200, "gift:SPRING:succeed", ""},
        {403, "gift:SPRING:consumed", "gift_has_been_consume"},
        {404, "gift:SPRING:notFound", "gift_not_found"},
        {500, "gift:SPRING:error", "gift_error"},
    };
    for (const auto& c : cases) {
        Start();
        auto user = SomeUser();
        user.gold = 1200;
        SignIn(user);
        // Hidden first, so that the check for a shown panel cannot pass on a notice from before
        // this answer.
        Find("ErrorPanelGo")->SetActive(false);
        Find("GiftCodeInput")->GetComponent<InputField>()->SetText("SPRING");
        Tap("GiftButton");
        ASSERT_EQ(LastPath(), "/giftCode");
        EXPECT_EQ(nlohmann::json::parse(transport->Last().body), (nlohmann::json{{"code", "SPRING"}}));
        Answer(c.status, c.status == 200 ? R"({"code":"SPRING","amount":500})" : "");
        EXPECT_TRUE(Sent(c.event)) << c.status;
        const std::string left = Find("GiftCodeInput")->GetComponent<InputField>()->text;
        if (c.notice.empty()) {
            EXPECT_EQ(left, "") << "a redeemed code leaves the field";
            EXPECT_EQ(Models::User::Instance().gold, 1700);
            EXPECT_EQ(Text("GoldLabel"), "1,700");
            ASSERT_NE(Find("CoinAmount"), nullptr);
            EXPECT_EQ(Text("CoinAmount"), "+500");
        } else {
            EXPECT_EQ(left, "SPRING") << "a refused code stays to be corrected";
            EXPECT_EQ(Models::User::Instance().gold, 1200) << c.status;
            EXPECT_TRUE(Shown("ErrorPanelGo")) << c.status;
            EXPECT_EQ(Text("ErrorLabel"), Localization::Get(c.notice));
        }
        // Checked after success and refusals alike: a flag left set would block further codes.
        EXPECT_FALSE(settings->giftInFlight());
    }
}

TEST_F(MenusSettings, OneGiftRequestAtATimeAndNoneForAnEmptyCode) {
    Start();
    SignIn(SomeUser());
    settings->SendGiftCode("");
    EXPECT_EQ(GiftRequests(), 0u);
    auto& input = *Find("GiftCodeInput")->GetComponent<InputField>();
    input.SetText("A");
    // Two taps and a submit from the keyboard all meet the request under way, so one is sent.
    Tap("GiftButton");
    Tap("GiftButton");
    input.onSubmit.Invoke(input.text);
    EXPECT_EQ(GiftRequests(), 1u);
    Answer(404);
    Tap("GiftButton");
    EXPECT_EQ(GiftRequests(), 2u) << "the next code goes once the answer came";
}

TEST_F(MenusSettings, CodesOutOfTheOrdinaryAreSentAsTheFieldHoldsThem) {
    Start();
    SignIn(SomeUser());
    auto& input = *Find("GiftCodeInput")->GetComponent<InputField>();
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and B is one.
    const std::string cases[] = {std::string(10000, 'x'),
                                 "A\x01"
                                 "B\tC\n"};
    for (const auto& typed : cases) {
        input.SetText(typed);
        Tap("GiftButton");
        ASSERT_EQ(LastPath(), "/giftCode");
        std::string sent = nlohmann::json::parse(transport->Last().body)["code"];
        // Compared with the field and not with what was typed, since the field may change the
        // text: the 10,000 characters come out as at most 64.
        EXPECT_EQ(sent, input.text);
        EXPECT_LE(sent.size(), 64u) << "cut to the field's limit";
        Answer(404);
        EXPECT_TRUE(Shown("ErrorPanelGo"));
    }
}

}  // namespace
