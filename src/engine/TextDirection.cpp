/*
 * Decides how the interface is turned for the current language and mirrors rows that ask for it.
 * Each answer is worked out from Localization at the time of the call, while a MirroredRow keeps
 * state: whether it is mirrored now and about which axis. Enabling a row subscribes it to language
 * changes and applies the current one at once, so a change made while it was disabled is caught
 * up.
 */
#include "engine/TextDirection.h"

#include "engine/Anchor.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"

bool TextDirection::RightToLeft() {
    return Localization::Language() == "Persian";
}

Label::Alignment TextDirection::Aligned(Label::Alignment alignment) {
    if (RightToLeft()) return alignment;
    switch (alignment) {
        case Label::Alignment::Left:
            return Label::Alignment::Right;
        case Label::Alignment::Right:
            return Label::Alignment::Left;
        default:
            return alignment;
    }
}

const char* TextDirection::ParagraphMark() {
    return RightToLeft() ? "\u200F" : "\u200E";
}

void MirroredRow::OnEnable() {
    // A handler id of 0 stands for no subscription, so enabling twice in a row does not subscribe
    // twice.
    if (!_languageHandler) _languageHandler = Localization::OnLanguageChanged().Add([this] { Apply(); });
    Apply();
}

void MirroredRow::OnDisable() {
    Localization::OnLanguageChanged().Remove(_languageHandler);
    _languageHandler = 0;
}

namespace {

Anchor::Side Swapped(Anchor::Side side) {
    switch (side) {
        case Anchor::Side::Left:
            return Anchor::Side::Right;
        case Anchor::Side::Right:
            return Anchor::Side::Left;
        case Anchor::Side::TopLeft:
            return Anchor::Side::TopRight;
        case Anchor::Side::TopRight:
            return Anchor::Side::TopLeft;
        case Anchor::Side::BottomLeft:
            return Anchor::Side::BottomRight;
        case Anchor::Side::BottomRight:
            return Anchor::Side::BottomLeft;
        default:
            return side;
    }
}

}  // namespace

void MirroredRow::Apply() {
    bool mirror = !TextDirection::RightToLeft();
    // Each pass below flips the children, so it must run only when the state changes.
    if (mirror == _mirrored) return;
    // Putting back uses the axis the mirror used, so a row stands where its file put it.
    if (mirror) {
        Rect box = Anchor::BoxOf(gameObject());
        _axis = box.x + box.width / 2;
    }
    _mirrored = mirror;
    for (SceneObject* child : gameObject().children()) {
        if (auto* anchor = child->GetComponent<Anchor>()) {
            anchor->side = Swapped(anchor->side);
            anchor->offset.x = -anchor->offset.x;
            anchor->Apply();
        } else {
            // With the axis at 50 a child at 120 goes to 2 * 50 - 120 = -20, and the same sum
            // brings it back to 120.
            child->transform.localPosition.x = 2 * _axis - child->transform.localPosition.x;
        }
    }
}
