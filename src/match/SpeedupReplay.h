#pragma once
#include "engine/Widgets.h"

// The label of the replay speed button: speed 1, 2, 3 in the language's own text, in step with the
// controller's three delays.
class SpeedupReplay : public Behaviour {
  public:
    void Start() override;
    // The button's tap; the controller's SpeedUp is the button's other action.
    void OnClick() override;
    int clickCount() const { return _clickCount; }

    // Scene wiring.
    Label* _label = nullptr;

  private:
    int _clickCount = 0;
};
