#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Math.h"

class Button;
class SceneObject;

// A row of tab buttons, each showing its own page and hiding the others'. The selected tab's button takes
// selectedColor; the others rest in their button's default colour.
class TabStrip : public Behaviour {
  public:
    struct Tab {
        Button* button = nullptr;
        SceneObject* page = nullptr;  // may be null: a tab that only raises onSelect
    };
    std::vector<Tab> tabs;
    int selected = 0;
    Color selectedColor{1, 0.85f, 0.3f, 1};
    Event<int> onSelect;

    // Selects a tab by index (out of range: ignored) and raises onSelect.
    void Select(int index);
    void Start() override;

  private:
    void Show();
};
