#include "match/OnlineLink.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/OnChatObject.h"
#include "net/GameConstant.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"

void OnlineLink::Bind(const UiScreen& bubbles) {
    _playerChat = &bubbles.Get<OnChatObject>("PlayerChat");
    _rivalChat = &bubbles.Get<OnChatObject>("RivalChat");
}

void OnlineLink::Wire() {
    RealtimeServerManager* channel = _gm.services().matchChannel;
    if (!channel) {
        Log::Warning("online match without an in-match channel");
        return;
    }
    // The channel and the controller go with the same scene, but an event may be handled while the scene
    // is being torn down: every action checks that its end is still there.
    auto self = _gm.WeakRef<GameManager>();
    channel->onTick = [self](const Models::Tick& tick) {
        if (self) self->link.OnTick(tick);
    };
    channel->onLastLogs = [self](const std::vector<Models::Tick>& logs) {
        if (self) self->link.OnLastLogs(logs);
    };
    channel->onChat = [self](const MatchMessageStruct& message) {
        if (self) self->link.OnChat(message);
    };
    auto live = channel->WeakRef<RealtimeServerManager>();
    // Once the match is over the room is closed: a late tap would only send what the server drops.
    if (!sendMove)
        sendMove = [self, live](const MoveStruct& move) {
            if (self && !self->MatchOver() && live) live->SendMove(move);
        };
    if (!sendWall)
        sendWall = [self, live](const WallStruct& wall) {
            if (self && !self->MatchOver() && live) live->SendWall(wall);
        };
    if (!sendEndMatch)
        sendEndMatch = [live](const std::string& winner) {
            if (live) live->SendEndMatch(live->MakeEndMatch(winner));
        };
    if (!surrenderOnline)
        surrenderOnline = [self] {
            if (self) self->link.SurrenderOnline();
        };
    if (!holdActions)
        holdActions = [live, box = _gm.services().dialog] {
            if (!live || live->Connected()) return false;
            if (box) box->ShowInfo(Localization::Get("dialog_wait_for_connection"));
            return true;
        };
    if (!requestRejoin)
        requestRejoin = [live] {
            if (live) live->AskForMatchLog();
        };
}

void OnlineLink::OnTick(const Models::Tick& tick) {
    // The log the rejoin brings holds this tick too.
    if (_awaitingLog) {
        Log::Debug("tick " + std::to_string(tick.tickNumber) + " waits for the match's log");
        return;
    }
    const int last = _gm.Model().TickNumber();
    if (tick.tickNumber <= last) {
        Log::Debug("tick " + std::to_string(tick.tickNumber) + " again, ignored");
        return;
    }
    if (tick.tickNumber > last + 1) {
        // Applying it would put the turn on the wrong side and leave the board without the lost actions.
        Log::Warning("tick " + std::to_string(tick.tickNumber) + " after tick " + std::to_string(last) +
                     ": ticks were lost, the match is asked for again");
        _awaitingLog = true;
        if (requestRejoin) requestRejoin();
        return;
    }
    _gm.ApplyTick(tick, "tick", false);
}

void OnlineLink::OnLastLogs(const std::vector<Models::Tick>& logs) {
    _awaitingLog = false;
    // A glide still under way would put its pawn back on its old target after the rebuild.
    _gm.view.SettlePieces();
    _gm.Restart();
    _gm.view.SetupWallCount();
    Log::Debug("logs " + Models::Write(logs));
    for (const Models::Tick& tick : logs)
        if (_gm.ApplyTick(tick, "rejoin", true)) _gm.view.SettlePieces();
    _gm.ChangeTurn();
}

void OnlineLink::OnChat(const MatchMessageStruct& message) {
    std::string error;
    auto chat = Models::FromJson<ChatStruct>(message.data, &error);
    if (!chat) {
        Log::Warning("chat message dropped: " + error);
        return;
    }
    OnChatObject* bubble = chat->deviceId == Models::User::Instance().deviceId ? _playerChat : _rivalChat;
    if (bubble) bubble->Show(chat->key);
}

void OnlineLink::HideChat() {
    for (OnChatObject* bubble : {_playerChat, _rivalChat})
        if (bubble) bubble->Hide();
}

void OnlineLink::SurrenderOnline() {
    const RealtimeServerManager* channel = _gm.services().matchChannel;
    const auto& users = channel ? channel->TinyUsers() : std::vector<Models::TinyUser>{};
    if (users.size() < 2) {
        Log::Error("surrender without two players, nothing sent");
        return;
    }
    _gm.EndMatch(users[0].deviceId == Models::User::Instance().deviceId ? users[1].deviceId
                                                                        : users[0].deviceId);
    if (_gm.onDesignEvent) _gm.onDesignEvent("match:online:" + GameConstant::MatchName + ":surrender");
}
