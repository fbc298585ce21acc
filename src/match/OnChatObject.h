#pragma once
#include <string>

#include "engine/Widgets.h"

class UiScreen;

// A chat bubble of one side, beside that side's portrait: shows the phrase last relayed for that side for
// a few seconds.
class OnChatObject : public Behaviour {
  public:
    static constexpr double kShowSeconds = 4;

    // Takes its label from the bubble.
    void Bind(const UiScreen& bubble);

    // Shows the localised text of the phrase key; a new phrase restarts the bubble and its time.
    void Show(const std::string& key);
    void Hide();

  private:
    Routine HideLater();
    Label* _chatLabel = nullptr;
    int _hide = 0;
};
