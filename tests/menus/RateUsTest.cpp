// The rate-us panel of the main menu: stars lit and dimmed by the last choice, and what a submit does.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "economy/RateUs.h"
#include "economy/RateUsManager.h"
#include "engine/Application.h"
#include "engine/Settings.h"

namespace {

// Routes every URL the application would open into a list, so a test can compare exactly what was
// opened. The handler and the market page live outside the fixture, so SetUp remembers the page
// and TearDown restores it.
class MenusRateUs : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        savedPage = Settings::Current().marketPage;
        Settings::Current().marketPage = "https://market.test/details?id=game";
        // The handler holds a pointer to this fixture, so TearDown must clear it before the
        // fixture is gone.
        Application::openUrlHandler = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        LoadMain();
        Frames(1);
        auto user = SomeUser();
        user.win = 3;
        SignIn(user);
        // Three wins are enough for the panel to be up right after signing in, and the tests below
        // start from that state.
        ASSERT_TRUE(Shown("RateUsGo"));
        rateUs = Find("RateUsGo")->GetComponent<RateUsManager>();
        ASSERT_NE(rateUs, nullptr);
    }
    void TearDown() override {
        Application::openUrlHandler = nullptr;
        Settings::Current().marketPage = savedPage;
        MenuFixture::TearDown();
    }

    // Each star's colour once its fade has run.
    std::vector<Color> Stars() {
        // The extra tenth of a second carries the clock past the end of the fade, so settled
        // colours are read and not ones on the way.
        Seconds(RateUs::FadeSeconds + 0.1);
        std::vector<Color> colours;
        for (int i = 1; i <= 5; ++i)
            colours.push_back(Find("Star" + std::to_string(i))->GetComponent<Sprite>()->color);
        return colours;
    }
    bool InfoShown() { return DialogBox::Instance()->_infoPanelGo->activeInHierarchy(); }

    std::string savedPage;
    std::vector<std::string> opened;
    RateUsManager* rateUs = nullptr;
};

constexpr Color Lit{1, 1, 1, 1};
constexpr Color Dim{0, 0, 0, RateUs::DimAlpha};

bool Same(Color a, Color b) {
    auto near = [](float x, float y) { return x - y < 1e-3f && y - x < 1e-3f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

TEST_F(MenusRateUs, TappedStarLightsItselfAndThoseBeforeItOnly) {
    for (const Color& c : Stars()) EXPECT_TRUE(Same(c, Dim)) << "every star starts dimmed";
    struct Case {
        int star;
        int lit;
    };
    // The order goes up and down on purpose: after 3, choosing 1 must dim stars 2 and 3 again, 5
    // must light four more, and 2 must dim the last three.
    for (auto [star, lit] : {Case{3, 3}, Case{1, 1}, Case{5, 5}, Case{2, 2}}) {
        SCOPED_TRACE(star);
        for (auto& c : Find("Star" + std::to_string(star))->components()) c->OnClick();
        EXPECT_EQ(rateUs->rate(), star);
        auto colours = Stars();
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Same(colours[i], i < lit ? Lit : Dim)) << "star " << i + 1;
    }
}

TEST_F(MenusRateUs, HalfwayThroughTheFadeAStarIsBetweenDimAndLit) {
    // Called only for its wait: any opening fade ends here, so the tap below starts from a fully
    // dimmed star.
    Stars();
    for (auto& c : Find("Star1")->components()) c->OnClick();
    Seconds(RateUs::FadeSeconds / 2);
    Color c = Find("Star1")->GetComponent<Sprite>()->color;
    EXPECT_GT(c.r, 0.2f);
    EXPECT_LT(c.r, 0.8f);
    EXPECT_GT(c.a, RateUs::DimAlpha + 0.1f);
    EXPECT_LT(c.a, 0.9f);
}

TEST_F(MenusRateUs, SubmitOpensTheMarketFromThreeStarsAndThanksBelow) {
    struct Case {
        int stars;
        bool market;
    };
    // No star chosen counts as none; it must come first, before any choice.
    for (auto [stars, market] : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(stars);
        opened.clear();
        // The thanks for two stars would still be showing when the case for three expects no info
        // panel.
        DialogBox::Instance()->_infoPanelGo->SetActive(false);
        // The submit of the previous case hid the panel.
        Find("RateUsGo")->SetActive(true);
        Frames(1);
        if (stars > 0) rateUs->SelectStar(stars);
        Find("SubmitButton")->GetComponent<Button>()->OnClick();
        Frames(1);
        // The stored value is 1 for all four cases, so it says that the panel was answered and not
        // how many stars were given.
        EXPECT_EQ(Preferences::GetInt("rate", 0), 1);
        EXPECT_FALSE(Shown("RateUsGo"));
        EXPECT_EQ(opened, market ? std::vector<std::string>{"https://market.test/details?id=game"}
                                 : std::vector<std::string>{});
        EXPECT_EQ(InfoShown(), !market);
        if (!market) {
            EXPECT_EQ(DialogBox::Instance()->_infoLabel->text, "Thank you for rating the game!");
        }
    }
}

// Five stars would open the market, so only the address can be what holds it back. The answer is
// still stored.
TEST_F(MenusRateUs, AMarketPageThatIsNotAWebAddressIsNotOpened) {
    for (const char* page : {"file:///etc/passwd", "market://details?id=game", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(page);
        opened.clear();
        Settings::Current().marketPage = page;
        rateUs->SelectStar(5);
        rateUs->Submit();
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(Preferences::GetInt("rate", 0), 1);
    }
}

}  // namespace
