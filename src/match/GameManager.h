#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "match/BoardView.h"
#include "match/EndMatchStruct.h"
#include "match/MatchSetup.h"
#include "match/MatchTurns.h"
#include "match/OnlineLink.h"
#include "match/ReplayPlayer.h"
#include "net/Services.h"
#include "net/models/Board.h"
#include "net/models/Log.h"
#include "net/models/Realtime.h"
#include "rules/MatchModel.h"

// The match controller of one match: it holds the rules' model of the match and applies every action to
// it (this device's taps, the robot's choices, the server's ticks, a replay's or a rejoin's log), then lets
// its roles show the result: the board view, the turns, the online link and the replay player. The setup
// it plays is handed to it when the match part of the scene is opened.
class GameManager : public SceneSingleton<GameManager> {
  public:
    // The in-match channel, the dialog box and the scene switch come from the scene's services.
    explicit GameManager(Services services);
    const Services& services() const { return _services; }

    // Takes its objects from the board's file (MatchGo.json) and the match screen's (MatchUIGo.json), with
    // those of the board view and the turns.
    void Bind(const UiScreen& board, const UiScreen& screen, BoardView::Templates templates);

    // Board set-up.
    void Start() override;
    // The match to play: read by the start routine on the first frame after the match part opens.
    void Load(const MatchSetup& setup) { _setup = setup; }
    const MatchSetup& Setup() const { return _setup; }
    void Restart();
    void MakeOfflineGame();
    // The online set-up (live matches and replays).
    void MakeGame();

    // The model and what follows from it.
    const Rules::MatchModel& Model() const { return _model; }
    // Lets tests and tools lay out a position directly; the match itself changes the model only by its
    // actions.
    Rules::MatchModel& Model() { return _model; }
    const Rules::BoardState& Board() const { return _model.Board(); }
    Rules::BoardState& Board() { return _model.Board(); }
    const std::vector<Models::Wall>& FixWalls() const { return _model.Board().Walls(); }
    int TurnNumber() const { return _model.TickNumber(); }
    // This device's pawn: pawn 0 unless it plays the room's second user.
    int OwnPawn() const { return _numerOne ? 0 : 1; }
    PlayerType SideOf(int pawn) const { return pawn == OwnPawn() ? PlayerType::PLAYER : PlayerType::RIVAL; }
    int PlayerWallCount() const { return _model.WallsPlaced(OwnPawn()); }
    int RivalWallCount() const { return _model.WallsPlaced(1 - OwnPawn()); }
    int rivalMissTurn() const { return _model.Misses(1 - OwnPawn()); }
    bool numerOne() const { return _numerOne; }
    void SetNumerOne(bool numerOne) { _numerOne = numerOne; }
    bool IsReplay() const { return _setup.IsReplay(); }
    // A live online match whose channel cannot carry an action now.
    bool ActionsHeld() const { return _setup.Live() && link.holdActions && link.holdActions(); }
    const Models::Log& ReplayLog() const { return _setup.replayLog; }
    const std::vector<Piece*>& Pieces() const { return view.Pieces(); }
    PlayerType turnType() const { return turns.turnType(); }
    bool lockGame() const { return turns.lockGame(); }
    // Whether pawn `pieceIndex` can reach row `goal`; whether both pawns can reach their goal rows.
    bool IsWayToReachTheGoal(int pieceIndex, int goal) const;
    bool HasWay() const;

    // Moves.
    void MovePiece(Vector2Int targetCell, const std::string& deviceId);
    // This device's own move in a live match.
    void MovePiece(Vector2Int targetCell);
    // Applies a move or a wall; one the model refuses is logged and skipped (false).
    bool OnMoveReceive(const MoveStruct& move);

    // Walls.
    // The handler every wall point calls with the wall dragged from it.
    void OnWallPointAddWall(WallType wallType, Vector2Int pos);
    void AddWall(WallType wallType, Vector2Int pos, const std::string& deviceId);
    void AddWall(WallType wallType, const std::string& wallName, Vector2Int pos, const std::string& deviceId);
    bool OnAddWallReceive(const WallStruct& wallStruct);

    // Turns and the end of the match.
    void ChangeTurn();
    void OnTimeout();
    void Win();
    void Surrender();
    void EndMatch(const std::string& deviceId);
    // True once the match has ended (its result sent, received or shown): the clocks stop, the back key
    // leaves, and nothing more goes to the server.
    bool MatchOver() const { return _matchOver; }
    // The match is over here: nothing more goes out and the chat bubbles go.
    void SetMatchOver();

    // Applies one relayed or logged move, wall or time-out, then takes the tick's number; false (and
    // logged) when its body does not read or the model refuses it. A log's moved pawn stands on its new
    // cell at once, as the next of its ticks must find it.
    bool ApplyTick(const Models::Tick& tick, const char* context, bool fromLog);
    // The side id of a pawn, as its actions carry it.
    const std::string& DeviceIdOf(int pawn) const;

    // Told when an add-wall button has turned wall-placing mode on.
    std::function<void()> onWallModeOpened;
    // Receives the analytics design events of the match.
    std::function<void(const std::string& event)> onDesignEvent;
    // Receives the analytics resource events of the match: gold spent (amount) on an item.
    std::function<void(int amount, const std::string& itemType, const std::string& itemId)> onCoinSink;
    // The end-of-match callback of the offline match.
    std::function<void(const EndMatchStruct&)> onEndMatch;

    // The computer opponent plays the rival's side while it is on.
    void SwitchRobot(bool on);

    BoardView view{*this};
    MatchTurns turns{*this};
    OnlineLink link{*this};
    ReplayPlayer replay{*this};
    Event<PlayerType>& OnChangeTurn = turns.OnChangeTurn;

  private:
    // A pawn's glide has ended: a pawn on its goal row ends the match.
    void OnPawnArrived();

    Services _services;
    SceneObject* _robotManager = nullptr;
    SceneObject* _music = nullptr;
    MatchSetup _setup;
    Rules::MatchModel _model;
    bool _matchOver = false;
    bool _numerOne = true;
    std::string _wallName;
};
