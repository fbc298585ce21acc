#include "engine/TabStrip.h"

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

void TabStrip::Start() {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].button)
            tabs[i].button->onClick.push_back([self = WeakRef<TabStrip>(), i] {
                if (self) self->Select(static_cast<int>(i));
            });
    Show();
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
