#include "match/OnChatObject.h"

#include "engine/SceneObject.h"
#include "engine/UiScreen.h"

void OnChatObject::Bind(const UiScreen& bubble) {
    _chatLabel = &bubble.Get<Label>("ChatLabel");
}

void OnChatObject::Show(const std::string& key) {
    // Off and on again restarts the bubble's show animation; the last phrase's time ends with it.
    StopRoutine(_hide);
    gameObject().SetActive(false);
    gameObject().SetActive(true);
    if (_chatLabel) _chatLabel->SetKey(key);
    _hide = StartRoutine(HideLater());
}

void OnChatObject::Hide() {
    StopRoutine(_hide);
    gameObject().SetActive(false);
}

Routine OnChatObject::HideLater() {
    co_await WaitSeconds{kShowSeconds};
    Hide();
}
