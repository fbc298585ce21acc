#pragma once
#include "engine/Widgets.h"

class GameManager;
class UiScreen;

// A short hint over the board on how to place a wall, shown the first time wall-placing mode opens on
// this device. It goes away after a few seconds or at the next press, which still does what it does.
// It lives on an object that stays switched on through the match; the hint itself is "WallHintGo".
class WallHint : public Behaviour {
  public:
    // Listens to the match's controller for wall-placing mode.
    explicit WallHint(GameManager& gm);
    // Takes the hint from the match screen's file (MatchUIGo.json).
    void Bind(const UiScreen& screen);
    void Start() override;
    void OnDisable() override;
    // Wall-placing mode has opened: shows the hint unless this device has shown it before.
    void OnWallModeOpened();
    void Hide();

    float _showSeconds = 5;

  private:
    Routine HideLater();

    Ref<GameManager> _gm;
    SceneObject* _hintGo = nullptr;
    int _pressHandler = 0;
    int _hideRoutine = 0;
};
