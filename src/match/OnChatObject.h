#pragma once
#include <string>

#include "engine/Widgets.h"

// A chat bubble of one side, beside that side's portrait: shows the phrase last relayed for that side for
// a few seconds.
class OnChatObject : public Behaviour {
  public:
    static constexpr double kShowSeconds = 4;

    // Shows the localised text of the phrase key; a new phrase restarts the bubble and its time.
    void Show(const std::string& key);
    void Hide();

    // Scene wiring.
    Label* _chatLabel = nullptr;

  private:
    Routine HideLater();
    int _hide = 0;
};
