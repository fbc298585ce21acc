#pragma once
#include "engine/Behaviour.h"

// The end panel's OK button: its collider comes on one second after the button is shown, so the panel
// cannot be dismissed by a tap meant for the board. Its action is bound by the scene.
class EndMatchOk : public Behaviour {
  public:
    static constexpr double kDelaySeconds = 1;
    void OnEnable() override;

  private:
    Routine EnableLater();
};
