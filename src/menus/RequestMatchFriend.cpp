#include "menus/RequestMatchFriend.h"

#include "engine/UiScreen.h"
#include "menus/MainManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"

void RequestMatchFriend::Set(const ::StartMatch& startMatch) {
    _startMatch = startMatch;
    SetText(_userName, startMatch.userName);
}

void RequestMatchFriend::Accept() {
    if (!_startMatch) return;
    // The invited player plays the same friend match as the inviter: its record gives both their rewards.
    GameConstant::MatchName = "friend";
    if (auto* main = MainManager::Instance()) main->StartMatch(_startMatch->matchName);
}

void RequestMatchFriend::Reject() {
    // With no invitation shown, the player withdraws their own.
    if (!_startMatch && GameConstant::LastStartMatch) _startMatch = GameConstant::LastStartMatch;
    const bool channelOff = !_services.matchChannel || !_services.matchChannel->gameObject().activeSelf();
    if (_startMatch && (channelOff || IsFriendMatchName(RealtimeServerManager::MATCH_NAME)))
        if (auto* lobby = _services.lobby) lobby->RejectInvitation(*_startMatch);
    // Answered: a later withdrawal must name the player's own invitation, not this one.
    _startMatch.reset();
    if (auto* main = MainManager::Instance()) main->RejectMatch();
    gameObject().SetActive(false);
}

void RequestMatchFriend::Bind(const UiScreen& panel) {
    _userName = &panel.Get<Label>("UserName");
    panel.OnClick("AcceptButton", [this] { Accept(); });
    panel.OnClick("RejectButton", [this] { Reject(); });
}
