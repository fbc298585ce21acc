#pragma once
#include <string>

#include "engine/Widgets.h"

class RealtimeServerManager;
class UiScreen;

// One phrase button of the chat panel: a tap closes the panel and sends the phrase, unsigned. The
// phrase shows in a bubble only when the server relays it back, to the sender too.
class ChatObject : public Behaviour {
  public:
    // Sends through the in-match channel (none: the phrase is not sent).
    explicit ChatObject(RealtimeServerManager* channel) : _channel(channel) {}
    // Takes its label and the panel from the chat's file (OnlineChat.json), where the phrase's button is
    // named after its key.
    void Bind(const UiScreen& chat, const std::string& key);
    void Start() override;
    void OnClick() override;

  private:
    RealtimeServerManager* _channel;
    std::string _key;
    Label* _label = nullptr;
    SceneObject* _chatPanel = nullptr;
};
