#pragma once
#include <string>

#include "engine/Widgets.h"

// One phrase button of the chat panel: a tap closes the panel and sends the phrase, unsigned. The
// phrase shows in a bubble only when the server relays it back, to the sender too.
class ChatObject : public Behaviour {
  public:
    void Start() override;
    void OnClick() override;

    // Scene wiring, in this order.
    std::string _key;
    Label* _label = nullptr;
    SceneObject* _chatPanel = nullptr;
};
