/*
 * One key names the button's path, its label's text key and the phrase sent, so Bind must run
 * before Start and OnClick.
 */
#include "match/ChatObject.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"

void ChatObject::Bind(const UiScreen& chat, const std::string& key) {
    _key = key;
    _label = &chat.Get<Label>("ChatPanel/" + key + "/Label");
    _chatPanel = &chat.Object("ChatPanel");
}

void ChatObject::Start() {
    if (_label) _label->SetKey(_key);
}

void ChatObject::OnClick() {
    // The panel closes before the channel check, so a tap without a channel still dismisses it.
    if (_chatPanel) _chatPanel->SetActive(false);
    RealtimeServerManager* channel = _channel;
    if (!channel) {
        Log::Warning("chat phrase without an in-match channel, not sent");
        return;
    }
    channel->SendChat(ChatStruct{Models::User::Instance().deviceId, _key});
}
