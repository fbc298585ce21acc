/*
 * Loads the chat, bubble and replay parts of a match into the board and the match screen and
 * connects them to the GameManager. LoadChat runs first, because Build takes the screen it
 * returns. Build also needs the match channel already set in services, since each phrase button
 * receives the pointer at that moment.
 */
#include "scenes/OnlineMatchScreen.h"

#include <string>

#include "engine/UiScreen.h"
#include "match/ChatObject.h"
#include "match/GameManager.h"
#include "match/OnChatObject.h"
#include "match/SpeedupReplay.h"
#include "menus/AnalyticsManager.h"

namespace OnlineMatchScreen {
namespace {

void AddBubble(const UiScreen& bubbles, const std::string& name) {
    bubbles.Add<OnChatObject>(name).Bind(UiScreen(bubbles.Object(name), bubbles.file()));
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& ChatPhrases() {
    static const std::vector<std::string> phrases = {"chat_hello",       "chat_good_luck", "chat_nice_move",
                                                     "chat_hurry",       "chat_oops",      "chat_thinking",
                                                     "chat_well_played", "chat_thanks",    "chat_bye"};
    return phrases;
}

UiScreen LoadChat(const UiScreen& board) {
    return UiScreen::LoadInto(board.Object("OnlineUIGo"), "OnlineChat.json");
}

void Build(const UiScreen& screen, const UiScreen& chat, GameManager& gm, const Services& services) {
    const UiScreen bubbles = UiScreen::LoadInto(screen.root(), "ChatBubbles.json");
    AddBubble(bubbles, "PlayerChat");
    AddBubble(bubbles, "RivalChat");
    gm.link.Bind(bubbles);
    // Each key doubles as an object name: chat_hello is looked for at ChatPanel/chat_hello, so a
    // new phrase needs a button of that name in OnlineChat.json.
    for (const std::string& key : ChatPhrases())
        chat.Add<ChatObject>("ChatPanel/" + key, services.matchChannel).Bind(chat, key);

    const UiScreen replay = UiScreen::LoadInto(screen.Object("ReplayGo"), "ReplayGo.json");
    replay.Add<SpeedupReplay>("SpeedUp").Bind(replay);
    gm.replay.Bind(replay);

    gm.onDesignEvent = [](const std::string& event) { AnalyticsManager::NewDesignEvent(event); };
    gm.onCoinSink = [](int amount, const std::string& itemType, const std::string& itemId) {
        AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Sink, "coin", amount, itemType,
                                           itemId);
    };
}

}  // namespace OnlineMatchScreen
