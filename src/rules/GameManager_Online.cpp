#include <algorithm>

#include "avatar/AvatarModel.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "net/GameConstant.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"
#include "rules/GameManager.h"
#include "rules/OnChatObject.h"
#include "rules/Piece.h"

namespace {
constexpr const char* kFallbackArena = "match_2_1";
constexpr float kReplayStartSpeed = 0.75f;
constexpr float kReplaySpeedFactor = 0.6f;
constexpr float kReplayFastest = 0.27f;

// The name of the first asset with the id; empty (and logged) when there is none.
std::string SkinName(std::uint32_t assetId) {
    for (const auto& asset : GameConstant::Assets)
        if (asset.ID == assetId) return asset.name;
    Log::Error("ERROR no asset with ID " + std::to_string(assetId));
    return "";
}

const Models::Match* CurrentMatch() {
    for (const auto& match : GameConstant::Matches)
        if (match.matchName == GameConstant::MatchName) return &match;
    return nullptr;
}
}  // namespace

void GameManager::MakeGame() {
    if (_offlineUIGo) _offlineUIGo->SetActive(false);
    if (_onlineUIGo) _onlineUIGo->SetActive(true);
    // The first arena of the list doubles as "none chosen": both fall back to the default one.
    const auto& matches = GameConstant::Matches;
    const auto found = std::find_if(matches.begin(), matches.end(), [](const Models::Match& m) {
        return m.matchName == GameConstant::MatchName;
    });
    const auto index = found == matches.end() ? -1 : found - matches.begin();
    if (auto* arena = GetArena(index < 1 ? kFallbackArena : found->matchName)) arena->SetActive(true);
    if (_isReplay) {
        MakeReplay();
        return;
    }

    if (onDesignEvent) onDesignEvent("match:online:" + GameConstant::MatchName);
    if (const Models::Match* match = CurrentMatch()) {
        if (onCoinSink) onCoinSink(match->entrance, "match", GameConstant::MatchName);
    } else {
        Log::Warning("no match named \"" + GameConstant::MatchName + "\" for the analytics");
    }

    auto* channel = RealtimeServerManager::Instance();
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
    if (_robotManager)
        _robotManager->SetActive(
            std::any_of(users.begin(), users.end(), [](const auto& u) { return u.isBot; }));

    const std::string s0 = SkinName(u0.pieceId);
    const std::string s1 = SkinName(u1.pieceId);
    if (_pieces.size() >= 2) {
        if (u0.deviceId == Models::User::Instance().deviceId) {
            _pieces[0]->Set(PlayerType::PLAYER, u0.deviceId, s0);
            _pieces[1]->Set(PlayerType::RIVAL, u1.deviceId, s1);
            DressAvatars(u0.userAvatars, u1.userAvatars);
            _numerOne = true;
            if (_gameGo && _cam1Transform) {
                _gameGo->SetWorldPosition(_cam1Transform->WorldPosition());
                _gameGo->transform.localRotation = _cam1Transform->WorldRotation();
            }
        } else {
            _pieces[1]->Set(PlayerType::PLAYER, u1.deviceId, s1);
            _pieces[0]->Set(PlayerType::RIVAL, u0.deviceId, s0);
            DressAvatars(u1.userAvatars, u0.userAvatars);
            _numerOne = false;
            Rotate();
        }
    }
    ChangeTurn(false);
    WireChannel();
}

void GameManager::DressAvatars(const std::vector<Models::UserAvatar>& mine,
                               const std::vector<Models::UserAvatar>& rival) {
    // An empty list leaves the portrait as it is.
    if (_playerOneAvatar && !mine.empty()) _playerOneAvatar->Build(mine);
    if (_playerTwoAvatar && !rival.empty()) _playerTwoAvatar->Build(rival);
}

void GameManager::WireChannel() {
    auto* channel = RealtimeServerManager::Instance();
    if (!channel) {
        Log::Warning("online match without an in-match channel");
        return;
    }
    RealtimeServerManager::SetTurnCounter(&TurnNumber);
    // The channel and the controller go with the same scene, but an event may be handled while the scene
    // is being torn down: every action checks that its end is still there.
    auto self = WeakRef<GameManager>();
    channel->onMoveReceive = [self](const MoveStruct& move) {
        if (self) self->OnMoveReceive(move);
    };
    channel->onWallReceive = [self](const WallStruct& wall) {
        if (self) self->OnAddWallReceive(wall);
    };
    channel->onTimeoutReceive = [self] {
        if (self) self->OnTimeout();
    };
    channel->onLastLogs = [self](const std::vector<Models::Tick>& logs) {
        if (self) self->OnLastLogs(logs);
    };
    channel->onChat = [self](const MatchMessageStruct& message) {
        if (self) self->OnChat(message);
    };
    auto live = channel->WeakRef<RealtimeServerManager>();
    // Once the match is over the room is closed: a late tap would only send what the server drops.
    if (!sendMove)
        sendMove = [self, live](const MoveStruct& move) {
            if (self && !self->_matchOver && live) live->SendMove(move);
        };
    if (!sendWall)
        sendWall = [self, live](const WallStruct& wall) {
            if (self && !self->_matchOver && live) live->SendWall(wall);
        };
    if (!sendEndMatch)
        sendEndMatch = [live](const std::string& winner) {
            if (live) live->SendEndMatch(live->MakeEndMatch(winner));
        };
    if (!holdActions)
        holdActions = [live] {
            if (!live || live->Connected()) return false;
            if (auto* box = DialogBox::Instance())
                box->ShowInfo(Localization::Get("dialog_wait_for_connection"));
            return true;
        };
    if (!surrenderOnline)
        surrenderOnline = [self] {
            if (self) self->SurrenderOnline();
        };
}

void GameManager::SurrenderOnline() {
    const auto* channel = RealtimeServerManager::Instance();
    const auto& users = channel ? channel->TinyUsers() : std::vector<Models::TinyUser>{};
    if (users.size() < 2) {
        Log::Error("surrender without two players, nothing sent");
        return;
    }
    EndMatch(users[0].deviceId == Models::User::Instance().deviceId ? users[1].deviceId : users[0].deviceId);
    if (onDesignEvent) onDesignEvent("match:online:" + GameConstant::MatchName + ":surrender");
}

void GameManager::OnChat(const MatchMessageStruct& message) {
    std::string error;
    auto chat = Models::FromJson<ChatStruct>(message.data, &error);
    if (!chat) {
        Log::Warning("chat message dropped: " + error);
        return;
    }
    OnChatObject* bubble = chat->deviceId == Models::User::Instance().deviceId ? _playerChat : _rivalChat;
    if (bubble) bubble->Show(chat->key);
}

void GameManager::SettlePieces() {
    for (Piece* piece : _pieces) {
        piece->StopAllRoutines();
        if (auto* tween = piece->gameObject().GetComponent<TweenPosition>()) tween->Finish();
        piece->SetCell(piece->Cell());
    }
}

bool GameManager::ApplyTick(const Models::Tick& tick, const char* context, bool storeNumberFirst) {
    std::string error;
    // As the in-match channel does: a tick whose body reads moves the counter before it is applied.
    auto store = [&] {
        if (storeNumberFirst) TurnNumber = tick.tickNumber;
    };
    if (tick.tickType == Models::TickType::MOVE) {
        auto move = Models::FromJson<MoveStruct>(tick.data, &error);
        if (move) {
            store();
            if (OnMoveReceive(*move)) {
                // The pawn's logical cell is the one the next tick's rules must see.
                for (Piece* piece : _pieces)
                    if (piece->DeviceId() == move->deviceId) piece->ForceSnap({move->cell.x, move->cell.y});
                return true;
            }
            error = "not a move of the rules";
        }
    } else if (tick.tickType == Models::TickType::ADD_WALL) {
        auto wall = Models::FromJson<WallStruct>(tick.data, &error);
        if (wall) {
            store();
            if (OnAddWallReceive(*wall)) return true;
            error = "not a wall of the rules";
        }
    } else if (tick.tickType == Models::TickType::TIME_OUT) {
        store();
        OnTimeout();
        return true;
    } else {
        error = "not a move, a wall or a time-out";
    }
    Log::Error(std::string(context) + ": tick " + std::to_string(tick.tickNumber) + " skipped: " + error);
    return false;
}

void GameManager::OnLastLogs(const std::vector<Models::Tick>& logs) {
    // A glide still under way would put its pawn back on its old target after the rebuild.
    SettlePieces();
    Restart();
    SetupWallCount();
    // Rebuilt as a straight play of the log would have left it: the rival's time-outs count again.
    _rivalMissTurn = 0;
    Log::Debug("logs " + Models::Write(logs));
    for (const Models::Tick& tick : logs)
        if (ApplyTick(tick, "rejoin", true)) SettlePieces();
    ChangeTurn(false);
}

void GameManager::SetReplay(const Models::Log& replayLog) {
    _isReplay = true;
    _replayLog = replayLog;
}

void GameManager::MakeReplay() {
    _replaySpeed = kReplayStartSpeed;
    if (_robotManager) _robotManager->SetActive(false);
    if (_pieces.size() >= 2) {
        _pieces[0]->Set(PlayerType::PLAYER, _replayLog.playerOneDeviceId,
                        SkinName(_replayLog.playerOnePieceId));
        _pieces[1]->Set(PlayerType::RIVAL, _replayLog.playerTwoDeviceId,
                        SkinName(_replayLog.playerTwoPieceId));
    }
    _numerOne = ReplaySeenFromPlayerOne(_replayLog);
    if (!_numerOne) Rotate();
    // The viewer's own side wears what the player wears now, also where the log says nothing.
    const auto& own = Models::User::Instance().avatarItems;
    const auto& one = _numerOne && _replayLog.playerOneAvatars.empty() ? own : _replayLog.playerOneAvatars;
    const auto& two = !_numerOne && _replayLog.playerTwoAvatars.empty() ? own : _replayLog.playerTwoAvatars;
    if (_numerOne)
        DressAvatars(one, two);
    else
        DressAvatars(two, one);
    ChangeTurn(false);
    StartRoutine(ShowReplay());
}

bool GameManager::ReplaySeenFromPlayerOne(const Models::Log& log) {
    return log.playerOneDeviceId == Models::User::Instance().deviceId;
}

Routine GameManager::ShowReplay() {
    const auto ticks = _replayLog.Ticks();
    if (!ticks) {
        Log::Warning("replay without a tick list");
        co_await NextFrame{};
    } else {
        co_await WaitSeconds{_replaySpeed};
        for (const Models::Tick& tick : *ticks) {
            // Faster steps than a glide: the last glide ends first, so the rules see the pawns' cells.
            SettlePieces();
            ApplyTick(tick, "replay", false);
            TurnNumber = tick.tickNumber;
            ChangeTurn(false);
            co_await WaitSeconds{_replaySpeed};
        }
        co_await NextFrame{};
    }
    if (_onEndReplay) _onEndReplay();
}

void GameManager::ReplayAgain() {
    if (!_isReplay) return;
    StopAllRoutines();
    SettlePieces();
    Restart();
    SetupWallCount();
    // The speed button keeps its label, so the steps after the first keep its speed.
    const float speed = _replaySpeed;
    MakeReplay();
    _replaySpeed = speed;
}

void GameManager::SpeedUp() {
    _replaySpeed *= kReplaySpeedFactor;
    if (_replaySpeed < kReplayFastest) _replaySpeed = kReplayStartSpeed;
}
