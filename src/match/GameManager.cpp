#include "match/GameManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/Piece.h"
#include "net/GameConstant.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"

namespace {
constexpr const char* kFallbackArena = "match_2_1";
// The offline match opens with pawn 1's side.
constexpr int kOfflineFirstTick = 1;

// The name of the first asset with the id; empty when there is none (logged when `logMissing`).
std::string SkinName(std::uint32_t assetId, bool logMissing) {
    for (const auto& asset : GameConstant::Assets)
        if (asset.ID == assetId) return asset.name;
    if (logMissing) Log::Error("ERROR no asset with ID " + std::to_string(assetId));
    return "";
}

const Models::Match* CurrentMatch() {
    for (const auto& match : GameConstant::Matches)
        if (match.matchName == GameConstant::MatchName) return &match;
    return nullptr;
}

std::string CellText(Vector2Int c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}
}  // namespace

GameManager::GameManager(Services services) : _services(services) {}

void GameManager::Bind(const UiScreen& board, const UiScreen& screen, BoardView::Templates templates) {
    _robotManager = &board.Object("RobotManager");
    _music = &board.Object("Music");
    view.Bind(board, screen, std::move(templates));
    turns.Bind(board);
}

void GameManager::SwitchRobot(bool on) {
    if (_robotManager) _robotManager->SetActive(on);
}

void GameManager::Start() {
    _wallName = GameConstant::OfflineMode ? "Wall-IDle" : SkinName(Models::User::Instance().wallId, false);
    Restart();
    view.SetupWallCount();
    if (_setup.Online())
        MakeGame();
    else
        MakeOfflineGame();
}

void GameManager::Restart() {
    _matchOver = false;
    _model = Rules::MatchModel();
    view.Rebuild();
}

void GameManager::MakeOfflineGame() {
    if (auto* arena = view.GetArena(kFallbackArena)) arena->SetActive(true);
    view.ShowLayout(false);
    _numerOne = true;
    _model.SetTickNumber(kOfflineFirstTick);
    const auto& pieces = view.Pieces();
    if (pieces.size() >= 2) {
        if (GameConstant::OfflineMode) {
            pieces[0]->Set(PlayerType::PLAYER, "PLAYER", "");
            pieces[1]->Set(PlayerType::RIVAL, "RIVAL", "");
        } else {
            std::string skin = SkinName(Models::User::Instance().pieceId, false);
            pieces[0]->Set(PlayerType::PLAYER, "PLAYER", skin);
            pieces[1]->Set(PlayerType::RIVAL, "RIVAL", skin);
            view.DressBothAvatars(Models::User::Instance().avatarItems);
        }
    }
    // Against the computer pawn 1's side is the robot's: its wall button goes, and the robot is switched
    // on before the first turn, which is that side's.
    if (_setup.AgainstComputer()) {
        view.HideRivalWallButton();
        SwitchRobot(true);
    }
    ChangeTurn();
}

void GameManager::MakeGame() {
    view.ShowLayout(true);
    // The first arena of the list doubles as "none chosen": both fall back to the default one.
    const auto& matches = GameConstant::Matches;
    const auto found = std::find_if(matches.begin(), matches.end(), [](const Models::Match& m) {
        return m.matchName == GameConstant::MatchName;
    });
    const auto index = found == matches.end() ? -1 : found - matches.begin();
    if (auto* arena = view.GetArena(index < 1 ? kFallbackArena : found->matchName)) arena->SetActive(true);
    if (_setup.IsReplay()) {
        replay.MakeReplay();
        return;
    }

    if (onDesignEvent) onDesignEvent("match:online:" + GameConstant::MatchName);
    if (const Models::Match* match = CurrentMatch()) {
        if (onCoinSink) onCoinSink(match->entrance, "match", GameConstant::MatchName);
    } else {
        Log::Warning("no match named \"" + GameConstant::MatchName + "\" for the analytics");
    }

    const RealtimeServerManager* channel = _services.matchChannel;
    std::vector<Models::TinyUser> users = channel ? channel->TinyUsers() : std::vector<Models::TinyUser>{};
    if (users.size() < 2) {
        // Nothing to seat by: this device takes pawn 0 and the board stays unturned.
        Log::Error("online match without two players");
        users.assign(2, Models::TinyUser{});
        users[0].deviceId = Models::User::Instance().deviceId;
        users[0].name = Models::User::Instance().name;
    }
    const Models::TinyUser& u0 = users[0];
    const Models::TinyUser& u1 = users[1];
    SwitchRobot(std::any_of(users.begin(), users.end(), [](const auto& u) { return u.isBot; }));

    const std::string s0 = SkinName(u0.pieceId, true);
    const std::string s1 = SkinName(u1.pieceId, true);
    const auto& pieces = view.Pieces();
    if (pieces.size() >= 2) {
        if (u0.deviceId == Models::User::Instance().deviceId) {
            pieces[0]->Set(PlayerType::PLAYER, u0.deviceId, s0);
            pieces[1]->Set(PlayerType::RIVAL, u1.deviceId, s1);
            view.DressAvatars(u0.userAvatars, u1.userAvatars);
            _numerOne = true;
            view.FaceFirstPlayer();
        } else {
            pieces[1]->Set(PlayerType::PLAYER, u1.deviceId, s1);
            pieces[0]->Set(PlayerType::RIVAL, u0.deviceId, s0);
            view.DressAvatars(u1.userAvatars, u0.userAvatars);
            _numerOne = false;
            view.Rotate();
        }
    }
    ChangeTurn();
    link.Wire();
}

const std::string& GameManager::DeviceIdOf(int pawn) const {
    static const std::string none;
    const auto& pieces = view.Pieces();
    return pawn >= 0 && pawn < static_cast<int>(pieces.size()) ? pieces[pawn]->DeviceId() : none;
}

bool GameManager::IsWayToReachTheGoal(int pieceIndex, int goal) const {
    if (pieceIndex < 0 || pieceIndex >= Rules::kPawnCount) return false;
    return Rules::IsWayToReachTheGoal(Board().Steps(), pieceIndex, goal);
}

bool GameManager::HasWay() const {
    return Rules::HasWay(Board());
}

void GameManager::MovePiece(Vector2Int targetCell) {
    view.RemoveAvailableTiles();
    if (ActionsHeld()) return;
    if (link.sendMove)
        link.sendMove(MoveStruct{Rules::ToModelCell(targetCell), Models::User::Instance().deviceId});
    turns.LockInput();
}

void GameManager::MovePiece(Vector2Int targetCell, const std::string& deviceId) {
    view.RemoveAvailableTiles();
    MoveStruct move{Rules::ToModelCell(targetCell), deviceId};
    if (_setup.Online()) {
        if (link.sendMove) link.sendMove(move);
        return;
    }
    OnMoveReceive(move);
}

bool GameManager::OnMoveReceive(const MoveStruct& move) {
    const int pawn = view.PawnOf(move.deviceId);
    if (pawn < 0) {
        Log::Error("move skipped: no pawn of \"" + move.deviceId + "\"");
        return false;
    }
    const Vector2Int from = Board().Pawn(pawn);
    const Vector2Int to = Rules::ToVector(move.cell);
    if (const Rules::Refusal refusal = _model.Move(pawn, to); refusal != Rules::Refusal::NONE) {
        Log::Error("move skipped: " + CellText(from) + " to " + CellText(to) + ": " +
                   Rules::RefusalName(refusal));
        return false;
    }
    view.RemoveAvailableTiles();
    view.PlayClip(view._moveClip);
    // The model has the pawn on its target at once, so a tick relayed during the glide is checked against
    // the board as it will stand; the view follows in half a second.
    view.Glide(pawn, to, [self = WeakRef<GameManager>()] {
        if (self) self->OnPawnArrived();
    });
    // The turn passes at once, while the pawn is still gliding.
    ChangeTurn();
    return true;
}

void GameManager::OnPawnArrived() {
    if (_model.WonOnTime()) return;
    if (auto winner = _model.Winner()) EndMatch(DeviceIdOf(*winner));
}

void GameManager::OnWallPointAddWall(WallType wallType, Vector2Int pos) {
    std::string side = _setup.Online() ? Models::User::Instance().deviceId
                                       : (turns.turnType() == PlayerType::PLAYER ? "PLAYER" : "RIVAL");
    AddWall(wallType, _wallName, pos, side);
    view.HideWallPoints();
}

void GameManager::AddWall(WallType wallType, Vector2Int pos, const std::string& deviceId) {
    AddWall(wallType, _wallName, pos, deviceId);
}

void GameManager::AddWall(WallType wallType, const std::string& wallName, Vector2Int pos,
                          const std::string& deviceId) {
    WallStruct body{Rules::ToModelCell(pos), deviceId, wallName, wallType};
    if (!_setup.Online()) {
        OnAddWallReceive(body);
        return;
    }
    // Sent only when it fits on the board and leaves both pawns a way; the server checks the turn and
    // the count, and the wall takes effect when it relays it.
    if (Rules::CheckPlacement(Board(), wallType, pos) != Rules::Refusal::NONE || ActionsHeld()) return;
    if (link.sendWall) link.sendWall(body);
    turns.LockInput();
}

bool GameManager::OnAddWallReceive(const WallStruct& wallStruct) {
    const Vector2Int midpoint = Rules::ToVector(wallStruct.cell);
    const int pawn = view.PawnOf(wallStruct.deviceId);
    const Models::Wall wall{wallStruct.cell, wallStruct.wallType, wallStruct.wallName};
    const Rules::Refusal refusal = pawn < 0 ? Rules::Refusal::NOT_YOUR_TURN : _model.PlaceWall(pawn, wall);
    if (refusal != Rules::Refusal::NONE) {
        Log::Error("wall skipped: " + std::to_string(static_cast<int>(wallStruct.wallType)) + " at " +
                   CellText(midpoint) + ": " + Rules::RefusalName(refusal));
        view.SetupWallCount();
        return false;
    }
    view.PlayClip(view._addWallClip);
    view.AddPlacedWallView(wall);
    ChangeTurn();
    view.SetupWallCount();
    return true;
}

void GameManager::ChangeTurn() {
    turns.ChangeTurn();
}

void GameManager::OnTimeout() {
    const int missed = _model.TurnOwner();
    _model.TimeOut();
    // The rival's third time-out in a row: this device claims the win.
    if (_model.WonOnTime() && _model.Winner() == OwnPawn()) Win();
    ChangeTurn();
    turns.OnTimeout(missed);
}

void GameManager::Win() {
    if (!_setup.Live()) return;
    EndMatch(Models::User::Instance().deviceId);
    if (onDesignEvent) onDesignEvent("match:online:" + GameConstant::MatchName + ":timeout win");
}

bool GameManager::ApplyTick(const Models::Tick& tick, const char* context, bool fromLog) {
    // The server numbers the ticks: tick n is the action of the side on turn after n - 1 of them.
    _model.SetTickNumber(tick.tickNumber - 1);
    std::string error;
    bool applied = false;
    if (tick.tickType == Models::TickType::MOVE) {
        auto move = Models::FromJson<MoveStruct>(tick.data, &error);
        if (move) {
            applied = OnMoveReceive(*move);
            // A log's steps follow each other faster than a glide: the pawn stands on its cell at once,
            // while its glide is still drawn.
            if (applied && fromLog)
                view.Pieces()[view.PawnOf(move->deviceId)]->ForceSnap(Rules::ToVector(move->cell));
            if (!applied) error = "not a move of the rules";
        }
    } else if (tick.tickType == Models::TickType::ADD_WALL) {
        auto wall = Models::FromJson<WallStruct>(tick.data, &error);
        if (wall) {
            applied = OnAddWallReceive(*wall);
            if (!applied) error = "not a wall of the rules";
        }
    } else if (tick.tickType == Models::TickType::TIME_OUT) {
        OnTimeout();
        applied = true;
    } else {
        error = "not a move, a wall or a time-out";
    }
    // The turn follows the server's numbering, also past a tick that was skipped.
    _model.SetTickNumber(tick.tickNumber);
    if (!applied)
        Log::Error(std::string(context) + ": tick " + std::to_string(tick.tickNumber) + " skipped: " + error);
    return applied;
}
