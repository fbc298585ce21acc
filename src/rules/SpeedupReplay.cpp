#include "rules/SpeedupReplay.h"

namespace {
void Show(Label* label, const char* text) {
    if (!label) return;
    label->key.clear();
    label->text = text;
}
}  // namespace

void SpeedupReplay::Start() {
    Show(_label, "1 x");
}

void SpeedupReplay::OnClick() {
    if (_clickCount == 0) {
        Show(_label, "2 x");
    } else if (_clickCount == 1) {
        Show(_label, "3 x");
    } else {
        Show(_label, "1 x");
        _clickCount = -1;
    }
    ++_clickCount;
}
