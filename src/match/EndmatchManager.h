#pragma once
#include <optional>

#include "engine/Widgets.h"
#include "net/models/Board.h"

class GameManager;
class GameSceneManager;
class UiScreen;

// The end panel: offline the winner's picture, online win or loss with the arena's rewards.
class EndmatchManager : public Behaviour {
  public:
    // The match's controller, and the scene switch its OK button returns to the menu through.
    EndmatchManager(GameManager& gm, GameSceneManager* scenes);
    // Takes its titles, rewards and OK button from the panel's objects in the match screen's file.
    void Bind(const UiScreen& panel);
    // PLAYER when this side won, RIVAL when it lost.
    void Set(PlayerType winType);
    // The side the panel shows as the winner, while it is shown.
    std::optional<PlayerType> Shown() const;

  private:
    Ref<GameManager> _gm;
    GameSceneManager* _scenes;
    SceneObject* _winGo = nullptr;
    SceneObject* _loseGo = nullptr;
    Label* _xpLabel = nullptr;
    Label* _coinLebel = nullptr;
    SceneObject* _onlineInfo = nullptr;
    SceneObject* _offlineWinGo = nullptr;
    SceneObject* _offlineLoseGo = nullptr;
};
