#pragma once
#include "engine/Widgets.h"
#include "net/models/Board.h"

// The end panel: offline the winner's picture, online win or loss with the arena's rewards.
class EndmatchManager : public Behaviour {
  public:
    // PLAYER when this side won, RIVAL when it lost.
    void Set(PlayerType winType);

    // Scene wiring.
    SceneObject* _winGo = nullptr;
    SceneObject* _loseGo = nullptr;
    Label* _xpLabel = nullptr;
    Label* _coinLebel = nullptr;
    SceneObject* _onlineInfo = nullptr;
    SceneObject* _offlineWinGo = nullptr;
    SceneObject* _offlineLoseGo = nullptr;
};
