#include "scenes/OnlineMatchScreen.h"

#include <string>

#include "menus/AnalyticsManager.h"
#include "rules/ChatObject.h"
#include "rules/GameManager.h"
#include "rules/MatchUIManager.h"
#include "rules/OnChatObject.h"
#include "rules/SpeedupReplay.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace OnlineMatchScreen {
namespace {

constexpr int kDepth = 40;

OnChatObject& Bubble(SceneObject& parent, const char* name, Vector2 at) {
    Sprite& back = AddSprite(parent, name, "ChatBubble", at, {380, 130}, kDepth);
    auto& bubble = back.gameObject().AddComponent<OnChatObject>();
    bubble._chatLabel = &AddLabel(back.gameObject(), "ChatLabel", "", {}, {340, 100}, 36, kDepth + 1);
    back.gameObject().SetActive(false);
    return bubble;
}

SceneObject& ChatPanel(SceneObject& onlineUi) {
    Sprite& backdrop = AddSprite(onlineUi, "ChatPanel", "Panel", {540, 960}, {760, 1100}, kDepth + 5);
    SceneObject& panel = backdrop.gameObject();
    panel.AddComponent<BoxCollider>().size = backdrop.size;
    int row = 0;
    for (const std::string& key : ChatPhrases()) {
        Button& phrase =
            AddTextButton(panel, key, "Label", key, {0, 440.f - 110.f * row++}, {640, 96}, kDepth + 6);
        auto& chat = phrase.gameObject().AddComponent<ChatObject>();
        chat._key = key;
        chat._label = phrase.gameObject().Find("Label")->GetComponent<Label>();
        chat._chatPanel = &panel;
    }
    panel.SetActive(false);
    Button& open = AddButton(onlineUi, "ChatButton", "Chat", {390, 150}, {120, 120}, kDepth);
    open.onClick.push_back([&panel] { panel.SetActive(!panel.activeSelf()); });
    return open.gameObject();
}

void ReplayControls(SceneObject& replayGo, GameManager& gm) {
    Button& speed = AddTextButton(replayGo, "SpeedUp", "SpeedLabel", "", {}, {240, 110}, kDepth);
    auto& label = speed.gameObject().AddComponent<SpeedupReplay>();
    label._label = speed.gameObject().Find("SpeedLabel")->GetComponent<Label>();
    speed.onClick.push_back([&gm] { gm.SpeedUp(); });
}

}  // namespace

const std::vector<std::string>& ChatPhrases() {
    static const std::vector<std::string> phrases = {"chat_hello",       "chat_good_luck", "chat_nice_move",
                                                     "chat_hurry",       "chat_oops",      "chat_thinking",
                                                     "chat_well_played", "chat_thanks",    "chat_bye"};
    return phrases;
}

void Build(SceneObject& matchUIGo, GameManager& gm, MatchUIManager& ui) {
    gm._playerChat = &Bubble(matchUIGo, "PlayerChat", {380, 420});
    gm._rivalChat = &Bubble(matchUIGo, "RivalChat", {700, 1620});
    if (gm._onlineUIGo) ui._chatButtonGo = &ChatPanel(*gm._onlineUIGo);
    if (ui._replayGo) ReplayControls(*ui._replayGo, gm);
    gm.onDesignEvent = [](const std::string& event) { AnalyticsManager::NewDesignEvent(event); };
    gm.onCoinSink = [](int amount, const std::string& itemType, const std::string& itemId) {
        AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Sink, "coin", amount, itemType,
                                           itemId);
    };
}

}  // namespace OnlineMatchScreen
