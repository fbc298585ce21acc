/*
 * Cycles a button's label through 1 x, 2 x and 3 x.
 */
#include "rules/SpeedupReplay.h"

void SpeedupReplay::Start() {
    SetText(_label, "1 x");
}

void SpeedupReplay::OnClick() {
    if (_clickCount == 0) {
        SetText(_label, "2 x");
    } else if (_clickCount == 1) {
        SetText(_label, "3 x");
    } else {
        SetText(_label, "1 x");
        // The increment below makes this 0, so the next click shows 2 x.
        _clickCount = -1;
    }
    ++_clickCount;
}
