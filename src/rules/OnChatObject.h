#pragma once
#include <string>

#include "engine/Widgets.h"

// A chat bubble of one side: shows the phrase last relayed for that side.
class OnChatObject : public Behaviour {
  public:
    // The label shows the localised text of the phrase key.
    void Set(const std::string& key);

    // Scene wiring.
    Label* _chatLabel = nullptr;
};
