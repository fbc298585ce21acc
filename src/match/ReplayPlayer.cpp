/*
 * Steps a logged match through the board: MakeReplay seats both players, turns the board for the
 * viewer and starts ShowReplay as a routine of the controller, which applies one tick per delay
 * and then reports the end. The delay is read afresh for each wait, so SpeedUp takes effect from
 * the next step. ReplayAgain stops the running steps and resets the board before it calls
 * MakeReplay; otherwise two runs would feed the same board.
 */
#include "match/ReplayPlayer.h"

#include "engine/Log.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/Piece.h"
#include "net/GameConstant.h"
#include "net/models/User.h"

namespace {
constexpr float kReplayStartSpeed = 0.75f;
constexpr float kReplaySpeedFactor = 0.6f;
constexpr float kReplayFastest = 0.27f;

// An id the asset list lacks gives an empty name, and the pawn then shows its plain base.
std::string SkinName(std::uint32_t assetId) {
    for (const auto& asset : GameConstant::Assets)
        if (asset.ID == assetId) return asset.name;
    return "";
}
}  // namespace

void ReplayPlayer::Bind(const UiScreen& controls) {
    controls.OnClick("SpeedUp", [this] { SpeedUp(); });
}

bool ReplayPlayer::SeenFromPlayerOne(const Models::Log& log) {
    return log.playerOneDeviceId == Models::User::Instance().deviceId;
}

void ReplayPlayer::MakeReplay() {
    const Models::Log& log = _gm.ReplayLog();
    _replaySpeed = kReplayStartSpeed;
    _gm.SwitchRobot(false);
    const auto& pieces = _gm.Pieces();
    if (pieces.size() >= 2) {
        // Pawn 0 is player one whichever side is watched, as ReplayEnding relies on; the board is
        // turned instead.
        pieces[0]->Set(PlayerType::PLAYER, log.playerOneDeviceId, SkinName(log.playerOnePieceId));
        pieces[1]->Set(PlayerType::RIVAL, log.playerTwoDeviceId, SkinName(log.playerTwoPieceId));
    }
    const bool numerOne = SeenFromPlayerOne(log);
    _gm.SetNumerOne(numerOne);
    if (!numerOne) _gm.view.Rotate();
    // The viewer's own side wears what the player wears now, also where the log says nothing.
    const auto& own = Models::User::Instance().avatarItems;
    const auto& one = numerOne && log.playerOneAvatars.empty() ? own : log.playerOneAvatars;
    const auto& two = !numerOne && log.playerTwoAvatars.empty() ? own : log.playerTwoAvatars;
    if (numerOne)
        _gm.view.DressAvatars(one, two);
    else
        _gm.view.DressAvatars(two, one);
    _gm.ChangeTurn();
    _gm.StartRoutine(ShowReplay());
}

Routine ReplayPlayer::ShowReplay() {
    const auto ticks = _gm.ReplayLog().Ticks();
    if (!ticks) {
        Log::Warning("replay without a tick list");
        // The end callback still runs without ticks, but a frame later rather than inside
        // MakeReplay.
        co_await NextFrame{};
    } else {
        co_await WaitSeconds{_replaySpeed};
        for (const Models::Tick& tick : *ticks) {
            // Faster steps than a glide: the last glide ends first.
            _gm.view.SettlePieces();
            _gm.ApplyTick(tick, "replay", true);
            _gm.ChangeTurn();
            co_await WaitSeconds{_replaySpeed};
        }
        // A surrender leaves no tick: it is shown as one more step.
        if (const ReplayEnding ending = Ending();
            ending.how == ReplayEnding::How::SURRENDER && _onSurrender) {
            _onSurrender(ending.loserName);
            co_await WaitSeconds{_replaySpeed};
        }
        co_await NextFrame{};
    }
    if (_onEndReplay) _onEndReplay();
}

ReplayEnding ReplayPlayer::Ending() const {
    return ReplayEnding::Of(_gm.ReplayLog(), _gm.Model());
}

void ReplayPlayer::ReplayAgain() {
    if (!_gm.IsReplay()) return;
    _gm.StopAllRoutines();
    _gm.view.SettlePieces();
    _gm.Restart();
    _gm.view.SetupWallCount();
    // The speed button keeps its label, so the steps after the first keep its speed.
    const float speed = _replaySpeed;
    MakeReplay();
    _replaySpeed = speed;
}

// The delays run 0.75, 0.45, 0.27 seconds; the next product, 0.162, is under the limit and wraps
// to 0.75. SpeedupReplay counts taps on its own, so a change in the number of speeds must be made
// there too.
void ReplayPlayer::SpeedUp() {
    _replaySpeed *= kReplaySpeedFactor;
    if (_replaySpeed < kReplayFastest) _replaySpeed = kReplayStartSpeed;
}
