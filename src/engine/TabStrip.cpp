/*
 * Keeps a row of tab buttons and their pages in step with one selected index. A click reaches
 * Select, which stores the index, lets Show switch pages and colours, and then tells the
 * listeners. Arrange places the buttons apart from that, whenever the strip is enabled or the
 * language changes.
 */
#include "engine/TabStrip.h"

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/TextDirection.h"
#include "engine/Widgets.h"

void TabStrip::Start() {
    // The weak reference makes a click do nothing once the strip is destroyed.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].button)
            tabs[i].button->onClick.push_back([self = WeakRef<TabStrip>(), i] {
                if (self) self->Select(static_cast<int>(i));
            });
    Show();
}

void TabStrip::OnEnable() {
    if (!languageHandler_) languageHandler_ = Localization::OnLanguageChanged().Add([this] { Arrange(); });
    Arrange();
}

void TabStrip::OnDisable() {
    Localization::OnLanguageChanged().Remove(languageHandler_);
    languageHandler_ = 0;
}

void TabStrip::Arrange() {
    const float direction = TextDirection::RightToLeft() ? -1.0f : 1.0f;
    // Three tabs with step 100 stand at -100, 0, 100 from left to right, and at 100, 0, -100 in
    // Persian.
    const float first = -direction * step * (static_cast<float>(tabs.size()) - 1) / 2;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (Button* b = tabs[i].button)
            b->gameObject().transform.localPosition.x = first + direction * step * static_cast<float>(i);
}

void TabStrip::Select(int index) {
    if (index < 0 || index >= static_cast<int>(tabs.size())) return;
    selected = index;
    Show();
    onSelect.Invoke(index);
}

void TabStrip::Show() {
    for (size_t i = 0; i < tabs.size(); ++i) {
        const bool on = static_cast<int>(i) == selected;
        SetShown(tabs[i].page, on);
        if (Button* b = tabs[i].button) {
            if (auto* w = b->gameObject().GetComponent<Widget>())
                w->color = on ? selectedColor : b->RestingColor();
        }
    }
}
