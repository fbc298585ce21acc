#pragma once
#include <vector>

#include "engine/Behaviour.h"

// The tutorial panel: a first-time player sees it instead of the main menu. Its pages are shown one at a
// time, each reporting itself through SetStep; the last page ends it, and the exit control leaves it early
// after a question. Either way the preference PreferenceKeys::Tutorial is stored and the main menu opens.
class TutorialManager : public Behaviour {
  public:
    void End();
    void SetStep(int index);
    void Exit();
    // Shows page index and hides the others; every opening of the panel starts on the first page.
    void ShowPage(int index);
    void Next();
    int page() const { return _page; }

    void OnEnable() override;

    // Scene wiring.
    SceneObject* _mainGo = nullptr;
    std::vector<SceneObject*> _pages;

  private:
    int _page = 0;
};

// One page of the tutorial: reports its index each time it is shown.
class TutorialPage : public Behaviour {
  public:
    void OnEnable() override;

    int index = 0;
    TutorialManager* _tutorialManager = nullptr;
};
