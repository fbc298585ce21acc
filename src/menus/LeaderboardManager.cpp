#include "menus/LeaderboardManager.h"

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
    // A row shows other entries as the list scrolls, so the tint is set either way.
    if (_myRankSprite)
        _myRankSprite->color = leaderboard.userId == Models::User::Instance().ID ? _myColor : _otherColor;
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
    if (_myLeaderboard) _myLeaderboard->gameObject().SetActive(!leaderboards.empty());
    _entries.assign(leaderboards.begin(), leaderboards.empty() ? leaderboards.end() : leaderboards.end() - 1);
    if (_scrollView) _scrollView->ResetPosition();
    if (_list && _leaderboardObject)
        _list->Show(_entries.size(), _leaderboardObject, [this](SceneObject& row, size_t index) {
            row.name = _entries[index].name;
            if (auto* view = row.GetComponent<LeaderboardObject>()) view->Set(_entries[index]);
        });
    if (_myLeaderboard && !leaderboards.empty()) _myLeaderboard->Set(leaderboards.back());
}
