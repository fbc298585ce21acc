#pragma once
#include <vector>

#include "engine/Prefab.h"
#include "engine/RecycledList.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"

class UiScreen;

// One leaderboard row: rank, name, score, a medal for the first three, a tint on the player's own row. A
// press opens that player's profile.
class LeaderboardObject : public Behaviour {
  public:
    void Set(const Models::Leaderboard& leaderboard);
    const Models::Leaderboard& leaderboard() const { return _leaderboard; }
    void OnClick() override;

    // The tint of the player's own row.
    static constexpr Color kOwnRowColor{1.0f, 0.85f, 0.45f, 1};

    // Takes its widgets from its row (templates/LeaderboardObject.json, or the panel's pinned row): the
    // row's own sprite, tinted on the player's row, "RankLabel", "NameLabel", "ScoreLabel", "GoldGo",
    // "SilverGo", "BronzeGo". Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& row);

  private:
    Label* _rankLabel = nullptr;
    Label* _nameLabel = nullptr;
    Label* _scoreLabel = nullptr;
    Sprite* _myRankSprite = nullptr;
    Color _otherColor = Color::White();  // the tint of every other player's row
    SceneObject* _goldGo = nullptr;
    SceneObject* _silverGo = nullptr;
    SceneObject* _bronzeGo = nullptr;
    Models::Leaderboard _leaderboard;
    bool _hasEntry = false;
};

// The leaderboard panel: asks for the list when it starts; the server puts the player's own entry last,
// and that entry is pinned below the others, listed in rows made only for what the list shows (RecycledList).
class LeaderboardManager : public SceneSingleton<LeaderboardManager> {
  public:
    explicit LeaderboardManager(Services services) : _services(services) {}

    void Start() override;
    void Set(const std::vector<Models::Leaderboard>& leaderboards);

    // Takes its list from the leaderboard panel (LeaderboardPanel.json: "LeaderboardScrollView" holding
    // "LeaderboardGrid") with rows made by row, and the pinned own row "MyLeaderboard". Throws UiError
    // naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel, Prefab row);

  private:
    Services _services;
    Prefab _leaderboardObject;
    LeaderboardObject* _myLeaderboard = nullptr;
    Grid* _grid = nullptr;
    RecycledList* _list = nullptr;  // on the grid's object
    ScrollView* _scrollView = nullptr;
    std::vector<Models::Leaderboard> _entries;  // listed above the pinned row
};
