/*
 * Checks how the header of "Main" reacts when the signed-in user's gold and experience change. The
 * tests replace the user record, call RefreshUI and compare labels, spawned effects and the stored
 * "gold", "trophy" and "level" preferences. Those stored values link one refresh to the next: the
 * first refresh sets the baseline, and later ones show a gain against it. A test therefore needs
 * two refreshes before it can expect an effect.
 */
#include "MenuFixture.h"
#include "menus/ParticleManager.h"

namespace {

class MenusHeader : public MenuFixture {
  protected:
    // No login is answered here, so the part of the header that waits for it is switched on by
    // hand; the frame before it lets the controllers start.
    void SetUp() override {
        MenuFixture::SetUp();
        LoadMain();
        Frames(1);
        Find("ShowWhenLoginGo")->SetActive(true);
    }
    void SetUser(std::int32_t gold, std::int32_t xp) {
        auto user = SomeUser();
        user.gold = gold;
        user.xp = xp;
        Models::User::SetInstance(user);
    }
    int Effects(const std::string& name) const {
        int n = 0;
        for (auto* o : Find("EffectParent")->children()) n += o->name == name;
        return n;
    }
    // An empty result means no coin effect exists, which is how the match cases below express "no
    // gain".
    std::string CoinAmount() const {
        for (auto* o : Find("EffectParent")->children())
            if (o->name == "CoinEffect") return o->Find("CoinAmount")->GetComponent<Label>()->text;
        return "";
    }
};

TEST_F(MenusHeader, FirstRefreshStoresTheValuesAndAnimatesNothing) {
    SetUser(1000, 450);
    main->RefreshUI(false);
    EXPECT_EQ(Preferences::GetInt("gold"), 1000);
    // The "trophy" key holds experience (450), while TrophyLabel shows the user's trophy count
    // (20).
    EXPECT_EQ(Preferences::GetInt("trophy"), 450);
    EXPECT_EQ(Preferences::GetInt("level"), 3);
    EXPECT_EQ(Effects("CoinEffect"), 0);
    EXPECT_EQ(Effects("XpEffect"), 0);
    EXPECT_FALSE(Shown("NewLevelGo"));
    EXPECT_EQ(Text("GoldLabel"), "1,000");
    EXPECT_EQ(Text("TrophyLabel"), "20");
    EXPECT_EQ(Text("LevelLabel"), Localization::Format("ui_main_user_level", 3));
    // Level 3 starts at 400 experience and spans 600, so 450 is 50 into it.
    EXPECT_FLOAT_EQ(Find("Header/XoProgress")->GetComponent<ProgressBar>()->value, 50.0f / 600);
}

// LoadMatch left the balance minus the fee; the next sign-in compares the server's gold with it.
TEST_F(MenusHeader, GoldAfterAMatchComparedWithTheBalanceLeftAfterTheFee) {
    GameConstant::Matches = SomeMatches();
    struct Case {
        std::int32_t afterMatch;
        std::string effect;
    };
    for (const auto& [afterMatch, effect] : {Case{1080, "+180"}, Case{900, ""}, Case{850, ""}}) {
        SCOPED_TRACE(afterMatch);
        SetUser(1000, 150);
        main->RefreshUI(false);
        RealtimeServerManager::MATCH_NAME = "match_2_1";
        main->LoadMatch();
        // The third case starts with the 900 stored by the second, so its refresh to 1000 spawns a
        // coin effect of its own. Clearing the parent leaves only what the refresh after the match
        // adds.
        Find("EffectParent")->DestroyChildren();
        EXPECT_EQ(Preferences::GetInt("gold"), 900);
        SetUser(afterMatch, 150);
        main->RefreshUI(false);
        EXPECT_EQ(CoinAmount(), effect);
        EXPECT_EQ(Preferences::GetInt("gold"), afterMatch);
    }
}

TEST_F(MenusHeader, FriendRoomLeavesTheStoredGold) {
    GameConstant::Matches = SomeMatches();
    SetUser(1000, 150);
    main->RefreshUI(false);
    RealtimeServerManager::MATCH_NAME = "friend_7";
    main->LoadMatch();
    EXPECT_EQ(Preferences::GetInt("gold"), 1000);
}

TEST_F(MenusHeader, SetGoldRedrawsWithoutAnEffect) {
    SetUser(1000, 150);
    main->RefreshUI(false);
    main->SetGold(1500);
    EXPECT_EQ(Models::User::Instance().gold, 1500);
    EXPECT_EQ(Text("GoldLabel"), "1,500");
    EXPECT_EQ(Preferences::GetInt("gold"), 1500);
    EXPECT_EQ(Effects("CoinEffect"), 0);
}

TEST_F(MenusHeader, ExperienceGainPlaysItsEffectAndAnnouncesTheNewLevel) {
    SetUser(1000, 350);
    main->RefreshUI(false);
    // 350 lies below the 400 where level 3 starts and 420 above it, so this one gain triggers both
    // the effect and the level notice.
    SetUser(1000, 420);
    main->RefreshUI(false);
    EXPECT_EQ(Effects("XpEffect"), 1);
    EXPECT_EQ(Effects("CoinEffect"), 0);
    EXPECT_TRUE(Shown("NewLevelGo"));
    EXPECT_EQ(Text("NewLevelLabel"), "3");
    EXPECT_EQ(Preferences::GetInt("level"), 3);
}

TEST_F(MenusHeader, ForcedRefreshAndLostLevelsShowNothing) {
    SetUser(1000, 1200);
    main->RefreshUI(false);
    SetUser(1300, 5000);
    main->RefreshUI(true);
    EXPECT_EQ(Effects("XpEffect"), 0);
    EXPECT_EQ(Effects("CoinEffect"), 0);
    EXPECT_EQ(Preferences::GetInt("trophy"), 5000);
    // The level is not forced: a rise still shows.
    EXPECT_TRUE(Shown("NewLevelGo"));
    // Hidden by hand so that the check below can tell whether the next refresh opens it again.
    Find("NewLevelGo")->SetActive(false);
    SetUser(1300, 50);
    main->RefreshUI(false);
    EXPECT_FALSE(Shown("NewLevelGo"));
    EXPECT_EQ(Preferences::GetInt("level"), 6) << "a level that went down is not stored";
}

TEST_F(MenusHeader, EffectsFlyToTheHeaderAndVanish) {
    SetUser(1000, 150);
    main->RefreshUI(false);
    SetUser(1100, 250);
    main->RefreshUI(false);
    ASSERT_EQ(Effects("CoinEffect"), 1);
    EXPECT_EQ(CoinAmount(), "+100");
    Seconds(ParticleManager::kFlightSeconds + 0.5);
    EXPECT_EQ(Effects("CoinEffect"), 0);
    EXPECT_EQ(Effects("XpEffect"), 0);
}

}  // namespace
