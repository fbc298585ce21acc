/*
 * Builds the tutorial: pages are registered in order with TutorialManager, whose Next, End and
 * Exit the buttons call, and the wall page gets its exercise.
 */
#include "scenes/TutorialPanel.h"

#include <iterator>
#include <string>

#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/views/WallPointAnimation.h"
#include "menus/TutorialManager.h"
#include "menus/WallpointTutorial.h"

namespace TutorialPanel {
namespace {
// The order here is the page order; each name is also an object name.
const char* const kPages[] = {"GoalPage", "MovePage", "WallPage", "PathPage", "ClockPage"};
}

TutorialManager& Build(const UiScreen& tutorial, SceneObject& mainGo) {
    auto& manager = tutorial.Add<TutorialManager>("");
    manager._mainGo = &mainGo;
    int index = 0;
    for (const char* name : kPages) {
        auto& page = tutorial.Add<TutorialPage>(name);
        page.index = index++;
        page._tutorialManager = &manager;
        manager._pages.push_back(&page.gameObject());
        // With five pages, GoalPage has index 0 and gets GoalPage/GoalPageNextButton; ClockPage
        // has index 4, and 4 + 1 < 5 fails, so it gets no next button and ends through
        // TutorialEndButton.
        if (page.index + 1 < static_cast<int>(std::size(kPages)))
            tutorial.OnClick(std::string(name) + "/" + name + "NextButton", [&manager] { manager.Next(); });
    }
    tutorial.OnClick("ClockPage/TutorialEndButton", [&manager] { manager.End(); });
    tutorial.OnClick("TutorialGoCloseButton", [&manager] { manager.Exit(); });

    auto& exercise = tutorial.Add<WallpointTutorial>("WallPage/WallpointTutorial");
    exercise._wallPoint = &tutorial.Object("WallPage/WallpointTutorial/WallPoint");
    SceneObject& arrow = tutorial.Object("WallPage/WallpointTutorial/WallPoint/Right");
    arrow.AddComponent<Animator>();
    exercise._wallPointAnimation = &arrow.AddComponent<Views::GamePlay::WallPointAnimation>();
    SceneObject& done = tutorial.Object("WallPage/WallpointTutorial/WallDoneGo");
    // The exercise's end callback only reveals WallDoneGo; moving on is still left to the page's
    // next button.
    exercise._onEnd.push_back([&done] { done.SetActive(true); });
    return manager;
}

}  // namespace TutorialPanel
