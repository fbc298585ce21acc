/*
 * Cycles the speed button's label by counting taps, without reading the controller's actual delay.
 */
#include "match/SpeedupReplay.h"

#include "engine/Localization.h"
#include "engine/UiScreen.h"

namespace {
void ShowSpeed(Label* label, int speed) {
    SetText(label, Localization::Format("ui_replay_speed", speed));
}
}  // namespace

void SpeedupReplay::Bind(const UiScreen& controls) {
    _label = &controls.Get<Label>("SpeedUp/SpeedLabel");
}

void SpeedupReplay::Start() {
    ShowSpeed(_label, 1);
}

void SpeedupReplay::OnClick() {
    if (_clickCount == 0) {
        ShowSpeed(_label, 2);
    } else if (_clickCount == 1) {
        ShowSpeed(_label, 3);
    } else {
        ShowSpeed(_label, 1);
        // The increment below turns this into 0, so the count runs 0, 1, 2, 0.
        _clickCount = -1;
    }
    ++_clickCount;
}
