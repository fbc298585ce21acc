/*
 * Moves a property of an object over game time. Each Begin takes the object's tween of its type,
 * or adds one, reads the present value as the start and plays forward. Update then advances a
 * factor between 0 and 1 and hands it to the subclass's Apply, which writes the blended value. A
 * Once tween stops at its end and raises onFinished; Loop and PingPong run on.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

// The factor is left alone, so a tween turned round midway goes back from where it stands; only
// the delay starts over.
void Tween::Play(bool forward) {
    forward_ = forward;
    playing_ = true;
    waited_ = 0;
    SetEnabled(true);
}

// The beginning depends on the direction: factor 0 when playing forward, 1 in reverse.
void Tween::ResetToBeginning() {
    factor_ = forward_ ? 0 : 1;
    waited_ = 0;
    Apply(static_cast<float>(factor_));
}

void Tween::Finish() {
    factor_ = forward_ ? 1 : 0;
    Apply(static_cast<float>(factor_));
    playing_ = false;
    onFinished.Invoke();
}

void Tween::Update(float dt) {
    if (!playing_) return;
    // The frame that completes the delay does not move the tween; movement starts with the next
    // one.
    if (waited_ < delay) {
        waited_ += dt;
        return;
    }
    // Frame times arrive as floats, so duration / dt steps may add up to a hair less than 1; a tween counts
    // as at its end within that rounding, or it would finish a frame late.
    constexpr double kSlack = 1e-6;
    double step = duration > 0 ? static_cast<double>(dt) / duration : 1.0;
    factor_ += forward_ ? step : -step;
    bool ended = false;
    if (factor_ >= 1 - kSlack || factor_ <= kSlack) {
        switch (style) {
            case Style::Once:
                factor_ = forward_ ? 1 : 0;
                ended = true;
                break;
            case Style::Loop:
                // The overshoot is carried into the next round: 1.1 goes on at 0.1, and in reverse
                // -0.1 goes on at 0.9.
                factor_ = forward_ ? factor_ - 1 : factor_ + 1;
                break;
            case Style::PingPong:
                // The overshoot is reflected: 1.1 turns back at 0.9, and -0.1 turns back at 0.1.
                factor_ = forward_ ? 2 - factor_ : -factor_;
                forward_ = !forward_;
                break;
        }
        // A frame longer than the whole duration can still leave the range: a looping 2.5 becomes
        // 1.5 and is held at 1.
        factor_ = std::clamp(factor_, 0.0, 1.0);
    }
    Apply(static_cast<float>(factor_));
    if (ended) {
        // Cleared before the listeners run, so that one of them may play the tween again.
        playing_ = false;
        onFinished.Invoke();
    }
}

namespace {
// An object keeps one tween of each type, so a new Begin replaces the running movement. Listeners
// of the earlier run are dropped and do not hear the new one end.
template <class T>
T& Reuse(SceneObject& object, float duration) {
    T* t = object.GetComponent<T>();
    if (!t) t = &object.AddComponent<T>();
    t->duration = duration;
    t->style = Tween::Style::Once;
    t->onFinished.Clear();
    return *t;
}
}  // namespace

TweenPosition& TweenPosition::Begin(SceneObject& object, float duration, Vector3 target, bool worldSpace) {
    auto& t = Reuse<TweenPosition>(object, duration);
    t.worldSpace = worldSpace;
    t.from = worldSpace ? object.WorldPosition() : object.transform.localPosition;
    t.to = target;
    // The direction must be set first, because ResetToBeginning chooses its end by it.
    t.PlayForward();
    t.ResetToBeginning();
    // Without a duration the target is reached, and onFinished raised, before Begin returns.
    if (duration <= 0) t.Finish();
    return t;
}

void TweenPosition::Apply(float t) {
    Vector3 p = Vector3::Lerp(from, to, t);
    if (worldSpace)
        gameObject().SetWorldPosition(p);
    else
        gameObject().transform.localPosition = p;
}

TweenScale& TweenScale::Begin(SceneObject& object, float duration, Vector3 target) {
    auto& t = Reuse<TweenScale>(object, duration);
    t.from = object.transform.localScale;
    t.to = target;
    t.PlayForward();
    t.ResetToBeginning();
    if (duration <= 0) t.Finish();
    return t;
}

void TweenScale::Apply(float t) {
    gameObject().transform.localScale = Vector3::Lerp(from, to, t);
}

TweenAlpha& TweenAlpha::Begin(SceneObject& object, float duration, float target) {
    auto& t = Reuse<TweenAlpha>(object, duration);
    auto* w = object.GetComponent<Widget>();
    // The start is read from one widget, but Apply gives the same alpha to every widget of the
    // object.
    t.from = w ? w->color.a : 1.f;
    t.to = target;
    t.PlayForward();
    t.ResetToBeginning();
    if (duration <= 0) t.Finish();
    return t;
}

void TweenAlpha::Apply(float t) {
    for (auto& c : gameObject().components())
        if (auto* w = dynamic_cast<Widget*>(c.get())) w->color.a = from + (to - from) * t;
}

TweenColor& TweenColor::Begin(SceneObject& object, float duration, Color target) {
    auto& t = Reuse<TweenColor>(object, duration);
    auto* w = object.GetComponent<Widget>();
    t.from = w ? w->color : Color::White();
    t.to = target;
    t.PlayForward();
    t.ResetToBeginning();
    if (duration <= 0) t.Finish();
    return t;
}

void TweenColor::Apply(float t) {
    for (auto& c : gameObject().components())
        if (auto* w = dynamic_cast<Widget*>(c.get())) w->color = Color::Lerp(from, to, t);
}
