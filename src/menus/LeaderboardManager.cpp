#include "menus/LeaderboardManager.h"

#include <algorithm>

#include "engine/NumberFormat.h"
#include "menus/PlayerInfoManager.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"
#include "net/models/User.h"

void LeaderboardObject::Set(const Models::Leaderboard& leaderboard) {
    _leaderboard = leaderboard;
    _hasEntry = true;
    SetText(_rankLabel, std::to_string(leaderboard.rank));
    SetText(_nameLabel, leaderboard.name);
    SetText(_scoreLabel, NumberFormat::Whole(leaderboard.score));
    SceneObject* medals[] = {_goldGo, _silverGo, _bronzeGo};
    for (int place = 1; place <= 3; ++place) SetShown(medals[place - 1], leaderboard.rank == place);
    if (_myRankSprite && leaderboard.userId == Models::User::Instance().ID) _myRankSprite->color = _myColor;
}

void LeaderboardObject::OnClick() {
    if (!_hasEntry) return;
    if (auto* profile = PlayerInfoManager::Instance()) profile->Set(_leaderboard.userId);
}

void LeaderboardManager::Start() {
    if (GameConstant::OfflineMode) return;
    auto self = WeakRef<LeaderboardManager>();
    ServerManager::Instance()->GetLeaderboard(
        [self](std::vector<Models::Leaderboard> list) {
            if (auto* m = self.get()) m->Set(list);
        },
        [] {});
}

void LeaderboardManager::Set(const std::vector<Models::Leaderboard>& leaderboards) {
    if (_grid) _grid->gameObject().DestroyChildren();
    if (_myLeaderboard) _myLeaderboard->gameObject().SetActive(!leaderboards.empty());
    if (leaderboards.empty()) return;
    const std::size_t rows = std::min(leaderboards.size() - 1, MaxRows);
    if (_grid && _leaderboardObject)
        for (std::size_t i = 0; i < rows; ++i) {
            SceneObject& row = _leaderboardObject(_grid->gameObject());
            row.name = leaderboards[i].name;
            if (auto* view = row.GetComponent<LeaderboardObject>()) view->Set(leaderboards[i]);
        }
    if (_grid) _grid->Reposition();
    if (_scrollView) _scrollView->ResetPosition();
    if (_myLeaderboard) _myLeaderboard->Set(leaderboards.back());
}
