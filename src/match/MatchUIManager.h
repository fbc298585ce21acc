#pragma once
#include <string>

#include "engine/Widgets.h"
#include "match/EndMatchStruct.h"
#include "net/Services.h"
#include "net/models/Board.h"

class EndmatchManager;
class GameManager;
class UiScreen;

// The match screen: the name plates and whose turn it is, the turn counter, both turn clocks and the end
// panel. It takes the controller's turn announcements as soon as it is switched on, so that it has them
// before the controller's start announces the first turn, whatever order the two start in.
class MatchUIManager : public Behaviour {
  public:
    // The match's controller, and from the scene's services the in-match channel (the room's players and
    // the server's result) and the scene switch.
    MatchUIManager(GameManager& gm, Services services);
    // Takes its widgets from the match screen's file (MatchUIGo.json) and the chat button from the chat's
    // (OnlineChat.json).
    void Bind(const UiScreen& screen, const UiScreen& chat);
    void OnEnable() override;
    void Start() override;
    void Update(float dt) override;
    void ResetTimer();
    void ChangeTurn(PlayerType turnType);
    void OnEndMatchReceive(const EndMatchStruct& endMatchStruct);
    // The replay's end panel, saying who won the match and how.
    void ShowEndReplay();
    // The notice that closes the replay of a match someone gave up.
    void ShowReplaySurrender(const std::string& who);
    // The replay's controls: back to the menu, or the same replay again from its start.
    void LeaveReplay();
    void WatchReplayAgain();
    // A short notice on the board that a side's turn was lost to the clock.
    void ShowTimeUp(PlayerType missed, int missesInARow);

    float playerTimer() const { return _playerTimer; }
    float rivalTimer() const { return _rivalTimer; }
    PlayerType turnType() const { return _turnType; }
    const EndmatchManager* endPanel() const { return _endmatchManager; }

    float _timeUpSeconds = 2;
    float _fixTimer = 27;

  private:
    Ref<GameManager> _gm;
    Services _services;
    Animator* _playerAnimator = nullptr;
    Animator* _rivalAnimator = nullptr;
    Label* _playerName = nullptr;
    Label* _rivalName = nullptr;
    Label* _turnNumber = nullptr;
    EndmatchManager* _endmatchManager = nullptr;
    SceneObject* _replayGo = nullptr;
    SceneObject* _addWallGo = nullptr;
    SceneObject* _chatButtonGo = nullptr;  // live matches only: a replay has no room to talk to
    SceneObject* _surrenderGo = nullptr;   // live online matches; the offline layout has its own
    SceneObject* _endReplay = nullptr;
    Label* _endReplayWinner = nullptr;
    Label* _endReplayHow = nullptr;
    SceneObject* _replaySurrenderGo = nullptr;
    SceneObject* _timeUpGo = nullptr;
    ProgressBar* _playerProgressBar = nullptr;
    ProgressBar* _rivalProgressBar = nullptr;

    void TakeTurnAnnouncements();
    // Names from the room's two players, the add-wall and give-up buttons, and the server's result to the
    // end panel.
    void StartLiveOnline();
    Routine HideTimeUpLater();

    float _playerTimer = 27;
    float _rivalTimer = 27;
    PlayerType _turnType = PlayerType::PLAYER;
    bool _tookTurns = false;
    int _timeUpRoutine = 0;
};
