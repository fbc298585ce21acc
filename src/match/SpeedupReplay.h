#pragma once
#include "engine/Widgets.h"

class UiScreen;

// The label of the replay speed button: speed 1, 2, 3 in the language's own text, in step with the
// controller's three delays.
class SpeedupReplay : public Behaviour {
  public:
    // Takes its label from the replay controls' file (ReplayGo.json).
    void Bind(const UiScreen& controls);
    void Start() override;
    // The button's tap; the controller's SpeedUp is the button's other action.
    void OnClick() override;
    int clickCount() const { return _clickCount; }

  private:
    Label* _label = nullptr;
    int _clickCount = 0;
};
