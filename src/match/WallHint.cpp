/*
 * Shows the wall hint once per device and takes it down on whichever comes first: a press, the
 * timer or this object being disabled. All three end in Hide, which may run repeatedly.
 */
#include "match/WallHint.h"

#include "engine/Input.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"

WallHint::WallHint(GameManager& gm) : _gm(gm.WeakRef<GameManager>()) {}

void WallHint::Bind(const UiScreen& screen) {
    _hintGo = &screen.Object("WallHintGo");
}

void WallHint::Start() {
    if (GameManager* gm = _gm.get())
        gm->onWallModeOpened = [self = WeakRef<WallHint>()] {
            if (self) self->OnWallModeOpened();
        };
}

void WallHint::OnDisable() {
    Hide();
}

void WallHint::OnWallModeOpened() {
    if (!_hintGo || Preferences::HasKey(PreferenceKeys::WallHint)) return;
    // Stored before the hint appears, so one cut short still counts as shown.
    Preferences::SetInt(PreferenceKeys::WallHint, 1);
    _hintGo->SetActive(true);
    _pressHandler = Input::OnPress().Add([self = WeakRef<WallHint>()](SceneObject*, bool pressed) {
        if (pressed && self) self->Hide();
    });
    _hideRoutine = StartRoutine(HideLater());
}

void WallHint::Hide() {
    SetShown(_hintGo, false);
    // Zero means no handler is registered, which makes a second Hide harmless here.
    if (_pressHandler != 0) {
        Input::OnPress().Remove(_pressHandler);
        _pressHandler = 0;
    }
    StopRoutine(_hideRoutine);
    _hideRoutine = 0;
}

Routine WallHint::HideLater() {
    co_await WaitSeconds{_showSeconds};
    Hide();
}
