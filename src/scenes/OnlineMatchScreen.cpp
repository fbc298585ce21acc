#include "scenes/OnlineMatchScreen.h"

#include <string>

#include "engine/UiScreen.h"
#include "match/ChatObject.h"
#include "match/GameManager.h"
#include "match/MatchUIManager.h"
#include "match/OnChatObject.h"
#include "match/SpeedupReplay.h"
#include "menus/AnalyticsManager.h"

namespace OnlineMatchScreen {
namespace {

OnChatObject& Bubble(const UiScreen& bubbles, const std::string& name) {
    auto& bubble = bubbles.Add<OnChatObject>(name);
    bubble._chatLabel = &bubbles.Get<Label>(name + "/ChatLabel");
    return bubble;
}

SceneObject& ChatPanel(SceneObject& onlineUi) {
    UiScreen chat = UiScreen::LoadInto(onlineUi, "OnlineChat.json");
    SceneObject& panel = chat.Object("ChatPanel");
    for (const std::string& key : ChatPhrases()) {
        auto& phrase = chat.Add<ChatObject>("ChatPanel/" + key);
        phrase._key = key;
        phrase._label = &chat.Get<Label>("ChatPanel/" + key + "/Label");
        phrase._chatPanel = &panel;
    }
    return chat.OnClick("ChatButton", [&panel] { panel.SetActive(!panel.activeSelf()); }).gameObject();
}

void ReplayControls(SceneObject& replayGo, GameManager& gm) {
    UiScreen replay = UiScreen::LoadInto(replayGo, "ReplayGo.json");
    auto& label = replay.Add<SpeedupReplay>("SpeedUp");
    label._label = &replay.Get<Label>("SpeedUp/SpeedLabel");
    replay.OnClick("SpeedUp", [&gm] { gm.replay.SpeedUp(); });
}

}  // namespace

const std::vector<std::string>& ChatPhrases() {
    static const std::vector<std::string> phrases = {"chat_hello",       "chat_good_luck", "chat_nice_move",
                                                     "chat_hurry",       "chat_oops",      "chat_thinking",
                                                     "chat_well_played", "chat_thanks",    "chat_bye"};
    return phrases;
}

void Build(SceneObject& matchUIGo, GameManager& gm, MatchUIManager& ui) {
    UiScreen bubbles = UiScreen::LoadInto(matchUIGo, "ChatBubbles.json");
    gm.link._playerChat = &Bubble(bubbles, "PlayerChat");
    gm.link._rivalChat = &Bubble(bubbles, "RivalChat");
    if (gm.view._onlineUIGo) ui._chatButtonGo = &ChatPanel(*gm.view._onlineUIGo);
    if (ui._replayGo) ReplayControls(*ui._replayGo, gm);
    gm.onDesignEvent = [](const std::string& event) { AnalyticsManager::NewDesignEvent(event); };
    gm.onCoinSink = [](int amount, const std::string& itemType, const std::string& itemId) {
        AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Sink, "coin", amount, itemType,
                                           itemId);
    };
}

}  // namespace OnlineMatchScreen
