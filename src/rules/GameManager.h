#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Prefab.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/models/Board.h"
#include "net/models/Log.h"
#include "net/models/Realtime.h"
#include "net/models/User.h"
#include "rules/BoardState.h"
#include "rules/EndMatchStruct.h"
#include "rules/Node.h"

class Piece;
class AvatarModel;
class OnChatObject;
namespace Views::GamePlay {
class Tile;
class Wall;
class WallPoint;
}  // namespace Views::GamePlay

// The match controller: owns the board, the pawns, the wall list and the turn counter of one match.
// Its operations are spread over a few files by theme: board set-up (this one's .cpp), moves, walls and
// path checks, turns and the end of the match, and the online set-up.
class GameManager : public SceneSingleton<GameManager> {
  public:
    static inline bool ONLINE = false;
    static inline PlayerType TURN_TYPE = PlayerType::PLAYER;
    static inline int TurnNumber = 0;
    static constexpr int kWallsPerSide = 10;

    GameManager();

    // Board set-up.
    void Start() override;
    void Restart();
    void SetupWallCount();
    void MakeOfflineGame();
    void Rotate();
    SceneObject* GetArena(const std::string& matchName) const;
    void AddPieces();
    void AddBoards();
    // The online set-up (live matches and replays).
    void MakeGame();
    void OnChat(const MatchMessageStruct& message);
    // Rebuilds the board from the server's log after a reconnection, in one go.
    void OnLastLogs(const std::vector<Models::Tick>& logs);
    // Marks the coming match as a replay of the log.
    void SetReplay(const Models::Log& replayLog);
    void MakeReplay();
    Routine ShowReplay();
    void SpeedUp();
    // Watches the replay again from its first tick, on the same board.
    void ReplayAgain();
    float replaySpeed() const { return _replaySpeed; }
    const std::function<void()>& onEndReplay() const { return _onEndReplay; }
    void SetOnEndReplay(std::function<void()> action) { _onEndReplay = std::move(action); }

    // Moves.
    bool HasUpWall(Vector2Int cell) const;
    bool HasDownWall(Vector2Int cell) const;
    bool HasRightWall(Vector2Int cell) const;
    bool HasLeftWall(Vector2Int cell) const;
    bool HasPiece(Vector2Int pos) const;
    std::vector<Vector2Int> GetNeighbours(Vector2Int currentCell) const;
    std::vector<Utils::Node*> GetNeighbours(const Utils::Node& currentNode) const;
    void ShowAvailableTiles(Piece& piece);
    void RemoveAvailableTiles();
    void OnTap(Views::GamePlay::Tile& tile);
    void MovePiece(Vector2Int targetCell, const std::string& deviceId);
    // Applies a move or wall that the server relayed (or the offline board made); one that the rules do
    // not allow is logged and skipped (false).
    bool OnMoveReceive(const MoveStruct& move);

    // Walls.
    void ShowWallPoints(Label* label);
    void HideWallPoints();
    void DeselectWallPoints();
    bool CheckHasWallInWallPoint(Vector2Int cell) const;
    bool CheckHasWallInWallPoint(Vector2Int cell, WallType wallType) const;
    void AddWallPoints();
    void RemoveWallpoint(Vector2Int cell);
    // The handler every wall point calls with the wall dragged from it.
    void OnWallPointAddWall(WallType wallType, Vector2Int pos);
    void AddWall(WallType wallType, Vector2Int pos, const std::string& deviceId);
    void AddWall(WallType wallType, const std::string& wallName, Vector2Int pos, const std::string& deviceId);
    bool OnAddWallReceive(const WallStruct& wallStruct);
    std::vector<Views::GamePlay::WallPoint*> WallPoints() const;

    // Path checks over the wall list and the pawns' logical cells.
    bool IsWayToReachTheGoal(int pieceIndex, int goal) const;
    bool HasWay() const;

    // Turns and the end of the match.
    void ChangeTurn(bool force);
    void LockGame();
    void UnlockGame();
    Routine UnlockGameDelay();
    void OnTimeout();
    void Win();
    void Surrender();
    void EndMatch(const std::string& deviceId);
    // True once the match has ended (its result sent, received or shown): the clocks stop, the back key
    // leaves, and nothing more goes to the server.
    bool MatchOver() const { return _matchOver; }
    // The match is over here: nothing more goes out and the chat bubbles go.
    void SetMatchOver();

    const std::vector<Views::GamePlay::Tile*>& AvailableTiles() const { return _availableTiles; }
    int PlayerWallCount() const { return _playerWallCount; }
    int RivalWallCount() const { return _rivalWallCount; }
    bool IsReplay() const { return _isReplay; }
    // A live online match whose channel cannot carry an action now.
    bool ActionsHeld() const { return ONLINE && !_isReplay && holdActions && holdActions(); }
    const Models::Log& ReplayLog() const { return _replayLog; }
    // Whether a replay of the log is watched from player one's side: the board is turned otherwise.
    static bool ReplaySeenFromPlayerOne(const Models::Log& log);
    const std::vector<Models::Wall>& FixWalls() const { return _board.Walls(); }
    // The board every rule of the match reads: the wall list and the pawns' logical cells.
    const Rules::BoardState& Board() const { return _board; }
    // Lets tests and tools lay out a position directly; the match itself changes the board only by its
    // moves and walls.
    Rules::BoardState& Board() { return _board; }
    // A pawn's logical cell changed: the board follows.
    void OnPieceCell(const Piece& piece);
    const std::vector<Piece*>& Pieces() const { return _pieces; }
    PlayerType turnType() const { return _turnType; }
    bool lockGame() const { return _lockGame; }
    bool selectWallPoint() const { return _selectWallPoint; }
    int rivalMissTurn() const { return _rivalMissTurn; }
    bool numerOne() const { return _numerOne; }
    void SetNumerOne(bool numerOne) { _numerOne = numerOne; }
    void SetReplay(bool isReplay) { _isReplay = isReplay; }

    // Where this device's actions leave the board in a live online match: the in-match channel signs
    // and sends them. The board applies an action only when the server relays it.
    std::function<void(const MoveStruct&)> sendMove;
    std::function<void(const WallStruct&)> sendWall;
    std::function<void(const std::string& winnerDeviceId)> sendEndMatch;
    // Asked before the board offers or sends an action of this device in a live online match: true while
    // the channel is down, when the action would go nowhere (whoever answers tells the player).
    std::function<bool()> holdActions;
    // The yes answer to the surrender question in a live online match (the rival is declared the winner).
    std::function<void()> surrenderOnline;
    // Told when a turn is lost to the clock (after the turn has passed).
    std::function<void()> onTimeUp;
    // Told when an add-wall button has turned wall-placing mode on.
    std::function<void()> onWallModeOpened;
    // Receives the analytics design events of the match.
    std::function<void(const std::string& event)> onDesignEvent;
    // Receives the analytics resource events of the match: gold spent (amount) on an item.
    std::function<void(int amount, const std::string& itemType, const std::string& itemId)> onCoinSink;

    // Scene wiring (the scene builder fills these).
    SceneObject* _gameGo = nullptr;
    SceneObject* _cam1Transform = nullptr;
    SceneObject* _cam2Transform = nullptr;
    AvatarModel* _playerOneAvatar = nullptr;
    AvatarModel* _playerTwoAvatar = nullptr;
    Color _tileDefaultColor = Color::White();
    Color _tileSelectColor{0.55f, 0.9f, 0.55f, 1};
    SceneObject* _boardParent = nullptr;
    SceneObject* _pieceParent = nullptr;
    Prefab _vWall;
    Prefab _hWall;
    Prefab _wallPoint;
    SceneObject* _wallPointParent = nullptr;
    SceneObject* _fixWallParent = nullptr;
    SceneObject* _robotManager = nullptr;
    SceneObject* _music = nullptr;
    Event<PlayerType> OnChangeTurn;
    Label* _playerWallLabel = nullptr;
    Label* _rivalWallLabel = nullptr;
    AudioSource* _mechanicAudioSource = nullptr;
    std::string _moveClip = "move";
    std::string _addWallClip = "wall";
    OnChatObject* _playerChat = nullptr;
    OnChatObject* _rivalChat = nullptr;
    SceneObject* _offlineUIGo = nullptr;
    SceneObject* _onlineUIGo = nullptr;
    Label* _playerWallCountOffline = nullptr;
    Label* _playerWallLabelOffline = nullptr;
    Label* _rivalWallLabelOffline = nullptr;
    Label* _rivalWallCountOffline = nullptr;
    SceneObject* _lockGo = nullptr;
    std::vector<SceneObject*> _matchArenas;
    Color p1Color = Color::Blue();
    Color p2Color = Color::Red();
    std::function<void()> _onEndReplay;
    float _replaySpeed = 1;
    Label* _addWallLabel = nullptr;
    std::function<void(const EndMatchStruct&)> onEndMatch;

  private:
    // This device's own move in an online match.
    void MovePiece(Vector2Int targetCell);
    void SetPieceColliders(bool enabled);
    void SetWallButtons();
    Views::GamePlay::Wall* AddPlacedWallView(const Models::Wall& wall);
    void BuildBorderWalls();
    void AddWallView(const Models::Wall& wall, const std::string& picName, bool shown);
    void WireChannel();
    // This device's side on the first portrait, the rival's on the second.
    void DressAvatars(const std::vector<Models::UserAvatar>& mine,
                      const std::vector<Models::UserAvatar>& rival);
    void SurrenderOnline();
    // Ends any glide now, so the pawns stand on their logical cells.
    void SettlePieces();
    // Applies one logged move, wall or time-out; false (and logged) when its body does not read or the
    // rules refuse it. `storeNumberFirst` gives the counter the tick's number before it is applied, as a
    // live relay does.
    bool ApplyTick(const Models::Tick& tick, const char* context, bool storeNumberFirst);

    bool _lockGame = false;
    PlayerType _turnType = PlayerType::PLAYER;
    std::map<Vector2Int, Views::GamePlay::Tile*> _boardSprites;
    std::vector<Views::GamePlay::Tile*> _availableTiles;
    std::vector<Piece*> _pieces;
    Piece* _selectedPiece = nullptr;
    int _playerWallCount = 0;
    int _rivalWallCount = 0;
    Rules::BoardState _board;
    int _rivalMissTurn = 0;
    bool _isReplay = false;
    bool _matchOver = false;
    Models::Log _replayLog;
    bool _numerOne = true;
    std::string _wallName;
    bool _selectWallPoint = false;
    Label* _offlineWallLabel = nullptr;  // the offline button label that opened wall-placing mode
};
