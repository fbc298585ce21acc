/*
 * Counts an advert down frame by frame and reports how it ended. The stored callback doubles as
 * the playing flag, and every ending goes through Finish, which clears it.
 */
#include "economy/AdvertPlayer.h"

#include <cmath>
#include <string>

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"

void AdvertPlayer::Start() {
    _backId = Input::OnBack().Add([self = WeakRef<AdvertPlayer>()] {
        if (auto* p = self.get(); p && p->playing()) p->Close();
    });
}

void AdvertPlayer::Play(const Advert& ad, OnFinished onFinished) {
    // The advert still running is ended before _ad is overwritten, so its result carries its own
    // id.
    if (playing()) Finish(false);
    _ad = ad;
    _remaining = ad.seconds;
    _onFinished = std::move(onFinished);
    gameObject().SetActive(true);
    ShowTime();
}

void AdvertPlayer::Close() {
    if (playing()) Finish(false);
}

void AdvertPlayer::Update(float dt) {
    if (!playing()) return;
    _remaining -= dt;
    if (_remaining <= 0) return Finish(true);
    ShowTime();
}

void AdvertPlayer::OnDisable() {
    Close();
}

void AdvertPlayer::OnDestroy() {
    Input::OnBack().Remove(_backId);
    Close();
}

void AdvertPlayer::ShowTime() {
    // Rounding up shows 4.2 seconds as "5", so "0" does not appear while time is left.
    if (_timeLabel) _timeLabel->text = std::to_string(static_cast<int>(std::ceil(std::max(_remaining, 0.f))));
}

void AdvertPlayer::Finish(bool completed) {
    AdFinishResult result{_ad.id, completed, _ad.seconds - std::max(_remaining, 0.f)};
    if (completed) result.watchedSeconds = _ad.seconds;
    // The callback is taken out before the panel is hidden, because OnDisable calls Close, which
    // would otherwise finish a second time. It runs last, so it may start another advert.
    auto done = std::move(_onFinished);
    _onFinished = nullptr;
    if (gameObject().activeSelf()) gameObject().SetActive(false);
    if (done) done(result);
}

void AdvertPlayer::Bind(const UiScreen& panel) {
    _timeLabel = &panel.Get<Label>("AdvertTimeLabel");
    panel.OnClick("AdvertCloseButton", [this] { Close(); });
}
