#pragma once
#include "engine/Widgets.h"

// A short hint over the board on how to place a wall, shown the first time wall-placing mode opens on
// this device. It goes away after a few seconds or at the next press, which still does what it does.
// It lives on an object that stays switched on through the match; the hint itself is `_hintGo`.
class WallHint : public Behaviour {
  public:
    void Start() override;
    void OnDisable() override;
    // Wall-placing mode has opened: shows the hint unless this device has shown it before.
    void OnWallModeOpened();
    void Hide();

    SceneObject* _hintGo = nullptr;
    float _showSeconds = 5;

  private:
    Routine HideLater();

    int _pressHandler = 0;
    int _hideRoutine = 0;
};
