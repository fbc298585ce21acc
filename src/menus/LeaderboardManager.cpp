/*
 * Loads the leaderboard when the panel starts and fills both the scrolling rows and the pinned
 * one. Set splits the server's list: the last entry goes straight to the pinned row, the others to
 * _entries, which the recycled list reads as rows come into view. Both kinds of row are
 * LeaderboardObject, so medals, tint and press work alike.
 */
#include "menus/LeaderboardManager.h"

#include <utility>

#include "engine/NumberFormat.h"
#include "engine/UiScreen.h"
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
    // Rank 2 shows silver and hides the other two; rank 4 hides all three, which also clears a
    // medal left by the row's previous entry.
    for (int place = 1; place <= 3; ++place) SetShown(medals[place - 1], leaderboard.rank == place);
    // A row shows other entries as the list scrolls, so the tint is set either way.
    if (_myRankSprite)
        _myRankSprite->color = leaderboard.userId == Models::User::Instance().ID ? kOwnRowColor : _otherColor;
}

void LeaderboardObject::OnClick() {
    if (!_hasEntry) return;
    if (auto* profile = PlayerInfoManager::Instance()) profile->Set(_leaderboard.userId);
}

void LeaderboardManager::Start() {
    if (GameConstant::OfflineMode) return;
    // The answer may come after the panel is gone, and the weak reference then drops it.
    auto self = WeakRef<LeaderboardManager>();
    _services.server->GetLeaderboard(
        [self](std::vector<Models::Leaderboard> list) {
            if (auto* m = self.get()) m->Set(list);
        },
        [] {});
}

void LeaderboardManager::Set(const std::vector<Models::Leaderboard>& leaderboards) {
    if (_myLeaderboard) _myLeaderboard->gameObject().SetActive(!leaderboards.empty());
    // Of 51 entries 50 are listed, and a single entry leaves the list empty with only the pinned
    // row filled. An empty vector is handled apart because its end must not be stepped back.
    _entries.assign(leaderboards.begin(), leaderboards.empty() ? leaderboards.end() : leaderboards.end() - 1);
    if (_scrollView) _scrollView->ResetPosition();
    if (_list && _leaderboardObject)
        _list->Show(_entries.size(), _leaderboardObject, [this](SceneObject& row, size_t index) {
            row.name = _entries[index].name;
            if (auto* view = row.GetComponent<LeaderboardObject>()) view->Set(_entries[index]);
        });
    if (_myLeaderboard && !leaderboards.empty()) _myLeaderboard->Set(leaderboards.back());
}

void LeaderboardObject::Bind(const UiScreen& row) {
    _myRankSprite = &row.Get<Sprite>("");
    // The ordinary tint is read before any Set can colour the row, or the own-row colour could be
    // taken for it.
    _otherColor = _myRankSprite->color;
    _rankLabel = &row.Get<Label>("RankLabel");
    _nameLabel = &row.Get<Label>("NameLabel");
    _scoreLabel = &row.Get<Label>("ScoreLabel");
    _goldGo = &row.Object("GoldGo");
    _silverGo = &row.Object("SilverGo");
    _bronzeGo = &row.Object("BronzeGo");
}

void LeaderboardManager::Bind(const UiScreen& panel, Prefab row) {
    _scrollView = &panel.Get<ScrollView>("LeaderboardScrollView");
    _grid = &panel.Get<Grid>("LeaderboardScrollView/LeaderboardGrid");
    _list = &_grid->gameObject().AddComponent<RecycledList>();
    _leaderboardObject = std::move(row);
    _myLeaderboard = &panel.Add<LeaderboardObject>("MyLeaderboard");
    // The pinned row is wrapped as a screen of its own, so the same widget paths work as in a list
    // row.
    _myLeaderboard->Bind(UiScreen(panel.Object("MyLeaderboard"), panel.file()));
}
