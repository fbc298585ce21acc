#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Math.h"

class Button;
class SceneObject;

// A row of tab buttons, each showing its own page and hiding the others'. The selected tab's button takes
// selectedColor; the others rest in their button's default colour. The buttons stand side by side,
// `step` apart and centred on the strip, the first at the side the language reads from: rightmost in
// Persian, leftmost in English, and they change places when the language does.
class TabStrip : public Behaviour {
  public:
    struct Tab {
        Button* button = nullptr;
        SceneObject* page = nullptr;  // may be null: a tab that only raises onSelect
    };
    std::vector<Tab> tabs;
    int selected = 0;
    float step = 0;
    Color selectedColor{1, 0.85f, 0.3f, 1};
    Event<int> onSelect;

    // Selects a tab by index (out of range: ignored) and raises onSelect.
    void Select(int index);
    // Puts the buttons in their places for the current language (done again on every change of it).
    void Arrange();
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Show();
    int languageHandler_ = 0;
};
