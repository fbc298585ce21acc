#pragma once
#include <functional>
#include <string>
#include <vector>

#include "net/models/Board.h"
#include "net/models/Realtime.h"

class GameManager;
class OnChatObject;
class UiScreen;

// The live match's link with the in-match channel: this device's actions leave through it, signed by the
// channel, and the server's numbered ticks come back through it. A tick is applied only when it is the
// next one; a repeat is dropped, and one that skips a number means ticks were lost, so the device asks to
// rejoin and rebuilds the board from the server's log.
class OnlineLink {
  public:
    explicit OnlineLink(GameManager& gm) : _gm(gm) {}

    // Takes both sides' chat bubbles from their file (ChatBubbles.json).
    void Bind(const UiScreen& bubbles);

    // Takes the channel's events and gives this link its senders (those a test has set are kept).
    void Wire();
    void OnTick(const Models::Tick& tick);
    // Rebuilds the board from the server's log after a reconnection, in one go.
    void OnLastLogs(const std::vector<Models::Tick>& logs);
    void OnChat(const MatchMessageStruct& message);
    // The match is over: the bubbles go.
    void HideChat();
    // The yes answer to the surrender question: the rival is declared the winner.
    void SurrenderOnline();

    // Where this device's actions go; the board applies one only when the server relays it.
    std::function<void(const MoveStruct&)> sendMove;
    std::function<void(const WallStruct&)> sendWall;
    std::function<void(const std::string& winnerDeviceId)> sendEndMatch;
    std::function<void()> surrenderOnline;
    // Asks the server for the match's log again.
    std::function<void()> requestRejoin;
    // Asked before the board offers or sends an action of this device: true while the channel is down,
    // when the action would go nowhere (whoever answers tells the player).
    std::function<bool()> holdActions;

  private:
    GameManager& _gm;
    OnChatObject* _playerChat = nullptr;
    OnChatObject* _rivalChat = nullptr;
    // A rejoin was asked for and its log has not come yet: ticks wait for it.
    bool _awaitingLog = false;
};
