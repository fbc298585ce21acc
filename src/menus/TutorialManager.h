#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "net/Services.h"

class UiScreen;

// The tutorial panel: a first-time player sees it instead of the main menu. Its pages are shown one at a
// time, each reporting itself through SetStep; the last page ends it, and the exit control leaves it early
// after a question. Either way the preference PreferenceKeys::Tutorial is stored and the main menu opens.
class TutorialManager : public Behaviour {
  public:
    explicit TutorialManager(Services services) : _services(services) {}

    // Takes its pages from the tutorial's screen (TutorialGo.json): "GoalPage", "MovePage", "WallPage",
    // "PathPage", "ClockPage", each but the last with "<page>NextButton", "ClockPage/TutorialEndButton"
    // and "TutorialGoCloseButton", and the drag exercise "WallPage/WallpointTutorial". mainMenu is what
    // opens when the tutorial ends. Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& tutorial, SceneObject& mainMenu);

    void End();
    void SetStep(int index);
    void Exit();
    // Shows page index and hides the others; every opening of the panel starts on the first page.
    void ShowPage(int index);
    void Next();
    int page() const { return _page; }

    void OnEnable() override;

  private:
    Services _services;
    SceneObject* _mainGo = nullptr;
    std::vector<SceneObject*> _pages;
    int _page = 0;
};

// One page of the tutorial: reports its index each time it is shown.
class TutorialPage : public Behaviour {
  public:
    void OnEnable() override;

    int index = 0;
    TutorialManager* _tutorialManager = nullptr;
};
