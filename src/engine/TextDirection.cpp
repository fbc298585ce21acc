#include "engine/TextDirection.h"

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

void MirroredRow::OnEnable() {
    if (!_languageHandler) _languageHandler = Localization::OnLanguageChanged().Add([this] { Apply(); });
    Apply();
}

void MirroredRow::OnDisable() {
    Localization::OnLanguageChanged().Remove(_languageHandler);
    _languageHandler = 0;
}

void MirroredRow::Apply() {
    bool mirror = !TextDirection::RightToLeft();
    if (mirror == _mirrored) return;
    _mirrored = mirror;
    for (SceneObject* child : gameObject().children()) child->transform.localPosition.x *= -1;
}
