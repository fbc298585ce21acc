#include "engine/Tween.h"

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

void Tween::Play(bool forward) {
    forward_ = forward;
    playing_ = true;
    waited_ = 0;
    SetEnabled(true);
}

void Tween::ResetToBeginning() {
    factor_ = forward_ ? 0.f : 1.f;
    waited_ = 0;
    Apply(factor_);
}

void Tween::Finish() {
    factor_ = forward_ ? 1.f : 0.f;
    Apply(factor_);
    playing_ = false;
    onFinished.Invoke();
}

void Tween::Update(float dt) {
    if (!playing_) return;
    if (waited_ < delay) {
        waited_ += dt;
        return;
    }
    float step = duration > 0 ? dt / duration : 1.f;
    factor_ += forward_ ? step : -step;
    bool ended = false;
    if (factor_ >= 1.f || factor_ <= 0.f) {
        switch (style) {
            case Style::Once:
                factor_ = factor_ >= 1.f ? 1.f : 0.f;
                ended = true;
                break;
            case Style::Loop:
                factor_ = forward_ ? factor_ - 1.f : factor_ + 1.f;
                break;
            case Style::PingPong:
                factor_ = factor_ >= 1.f ? 2.f - factor_ : -factor_;
                forward_ = !forward_;
                break;
        }
    }
    Apply(factor_);
    if (ended) {
        playing_ = false;
        onFinished.Invoke();
    }
}

namespace {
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
    t.PlayForward();
    t.ResetToBeginning();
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

void TweenColor::Apply(float t) {
    for (auto& c : gameObject().components())
        if (auto* w = dynamic_cast<Widget*>(c.get())) w->color = Color::Lerp(from, to, t);
}
