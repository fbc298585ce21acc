/*
 * Drives the first-run tutorial of the main scene through its buttons and pointer input, then
 * checks which objects show, what is stored and which events were reported. Each test calls Start,
 * which loads the scene with or without the stored "tutorial" value, and then presses buttons by
 * object name with Tap. The drag exercise is fed through Input, and its end callbacks are counted
 * in the fixture, so that count lives on across a second Start in the same test.
 */
#include <nlohmann/json.hpp>

#include "AnalyticsCapture.h"
#include "MenuFixture.h"
#include "engine/Input.h"
#include "match/views/WallPointAnimation.h"
#include "menus/AnalyticsManager.h"
#include "menus/TutorialManager.h"
#include "menus/WallpointTutorial.h"

namespace {

class MenusTutorial : public MenuFixture {
  protected:
    // The key has to go before LoadMain if the load is to see a first run. False keeps what an
    // earlier part of the test stored.
    void Start(bool firstTime) {
        if (firstTime) Preferences::DeleteKey("tutorial");
        LoadMain();
        Frames(1);
    }
    // Runs the click handlers directly, without pointer events, so it checks first that the button
    // is there and active. A failed ASSERT leaves only Tap, and the calling test goes on.
    void Tap(const std::string& name) {
        auto* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        for (auto& action : o->GetComponent<Button>()->onClick) action();
    }
    std::vector<std::string> TutorialEvents() const {
        std::vector<std::string> out;
        for (const std::string& event : events_.Events())
            if (event.starts_with("Tutorial:")) out.push_back(event);
        return out;
    }
    // Presses the anchor and releases the drag at an offset from it, in world units.
    void DragFromAnchor(float dx) {
        Vector3 anchor = Find("WallPoint")->WorldPosition();
        Vector2 from{anchor.x, anchor.y};
        Vector2 to{anchor.x + dx, anchor.y};
        Input::PointerDown(from);
        Input::PointerMove(to);
        // The one frame runs with the pointer held down; callers check right after the release, so
        // its effect must not need another frame.
        Frames(1);
        Input::PointerUp(to);
    }
    int EndRuns() const { return endRuns_; }
    // Adds a callback to the exercise of the scene now loaded, so it comes after Start. The count
    // is not reset.
    void CountEndRuns() {
        auto* exercise = Find("WallpointTutorial")->GetComponent<WallpointTutorial>();
        exercise->_onEnd.push_back([this] { ++endRuns_; });
    }

  private:
    AnalyticsCapture events_{"tutorial"};
    int endRuns_ = 0;
};

TEST_F(MenusTutorial, PagingToTheEndReportsEachStepAndOpensTheMenu) {
    Start(true);
    ASSERT_TRUE(Shown("GoalPage"));
    for (const char* next :
         {"GoalPageNextButton", "MovePageNextButton", "WallPageNextButton", "PathPageNextButton"})
        Tap(next);
    EXPECT_TRUE(Shown("ClockPage"));
    EXPECT_FALSE(Shown("PathPage"));
    Tap("TutorialEndButton");
    EXPECT_FALSE(Shown("TutorialGo"));
    EXPECT_TRUE(Shown("MainMenuGo"));
    EXPECT_EQ(Preferences::GetInt("tutorial"), 1);
    // Four next presses and the end press leave five events. Comparing the whole list also fails
    // on a repeat, a wrong order or an exit event.
    EXPECT_EQ(TutorialEvents(),
              (std::vector<std::string>{"Tutorial:Step:0", "Tutorial:Step:1", "Tutorial:Step:2",
                                        "Tutorial:Step:3", "Tutorial:Step:4"}));
    Start(false);
    EXPECT_FALSE(Shown("TutorialGo"));
    EXPECT_TRUE(Shown("MainMenuGo"));
}

TEST_F(MenusTutorial, LeavingAsksFirstAndNamesTheFirstRunOrALaterOne) {
    Start(true);
    Tap("TutorialGoCloseButton");
    EXPECT_EQ(Text("DescriptionLabel"), Localization::Get("dialog_exit_tuturial"));
    Tap("NoButton");
    EXPECT_FALSE(Shown("AllGo"));
    EXPECT_TRUE(Shown("TutorialGo")) << "no keeps the tutorial";
    Tap("TutorialGoCloseButton");
    Tap("YesButton");
    EXPECT_FALSE(Shown("AllGo"));
    EXPECT_FALSE(Shown("TutorialGo"));
    EXPECT_TRUE(Shown("MainMenuGo"));
    EXPECT_EQ(Preferences::GetInt("tutorial"), 1);

    // Opened again from the settings: it starts on its first page, and leaving it is a later run.
    SignIn(SomeUser());
    Tap("SettingButton");
    Frames(1);
    Tap("TutorialButton");
    EXPECT_TRUE(Shown("TutorialGo"));
    EXPECT_TRUE(Shown("GoalPage"));
    EXPECT_FALSE(Shown("SettingPanel"));
    EXPECT_FALSE(Shown("MainMenuGo"));
    Tap("TutorialGoCloseButton");
    Tap("YesButton");
    EXPECT_TRUE(Shown("MainMenuGo"));
    auto events = TutorialEvents();
    // Exactly one: the first close was answered with no and must not have reported an exit.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Tutorial:Exit:FirstTime"), 1);
    EXPECT_EQ(events.back(), "Tutorial:Exit:More");
}

TEST_F(MenusTutorial, TheDragExerciseEndsOnAReleaseToTheRightOfTheAnchor) {
    Start(true);
    Tap("GoalPageNextButton");
    Tap("MovePageNextButton");
    ASSERT_TRUE(Shown("WallpointTutorial"));
    CountEndRuns();
    auto* arrow = Find("WallPoint")->child(0).GetComponent<Views::GamePlay::WallPointAnimation>();

    Input::PointerMove({Find("WallPoint")->WorldPosition().x + 100, 700});
    Frames(1);
    EXPECT_TRUE(arrow->selected()) << "highlighted while the pointer is to the right";
    auto* arrowSprite = arrow->gameObject().child(0).GetComponent<Sprite>();
    EXPECT_FLOAT_EQ(arrowSprite->alpha(), 1);
    EXPECT_GT(arrowSprite->depth, Find("TutorialGoBackdrop")->GetComponent<Sprite>()->depth)
        << "drawn above the page";
    Input::PointerMove({Find("WallPoint")->WorldPosition().x - 100, 700});
    Frames(1);
    EXPECT_FALSE(arrow->selected());

    DragFromAnchor(200);
    EXPECT_EQ(EndRuns(), 1);
    EXPECT_TRUE(Shown("WallDoneGo"));
    DragFromAnchor(200);
    EXPECT_EQ(EndRuns(), 2) << "once per release while the anchor shows";

    // Past its page, with its anchor still standing, a release that would have ended it does nothing.
    Tap("WallPageNextButton");
    // Rules out a hidden anchor as the reason why the next drag counts nothing.
    ASSERT_TRUE(Find("WallPoint")->activeSelf());
    DragFromAnchor(200);
    EXPECT_EQ(EndRuns(), 2) << "the exercise listens only while its page shows";

    Start(true);
    Tap("GoalPageNextButton");
    Tap("MovePageNextButton");
    CountEndRuns();
    DragFromAnchor(-200);
    EXPECT_FALSE(Find("WallPoint")->activeSelf()) << "a release at the left hides the anchor";
    // Still the 2 from before the second Start: the release at the left added none.
    EXPECT_EQ(EndRuns(), 2);
}

}  // namespace
