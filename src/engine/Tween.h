#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Math.h"

// A tween moves one property of its object from `from` to `to` over `duration` seconds of game time.
class Tween : public Behaviour {
  public:
    enum class Style { Once, Loop, PingPong };
    float duration = 1;
    float delay = 0;
    Style style = Style::Once;
    Event<> onFinished;

    float factor() const { return static_cast<float>(factor_); }
    bool playing() const { return playing_; }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void ResetToBeginning();
    // Jumps to the end and finishes now.
    void Finish();
    void Update(float dt) override;

  protected:
    virtual void Apply(float t) = 0;

  private:
    void Play(bool forward);
    double factor_ = 0;  // summed in double so that long tweens do not drift
    float waited_ = 0;
    bool forward_ = true;
    bool playing_ = false;
};

class TweenPosition : public Tween {
  public:
    Vector3 from, to;
    bool worldSpace = false;
    // Adds (or reuses) a TweenPosition on the object and plays it from where the object is now.
    static TweenPosition& Begin(SceneObject& object, float duration, Vector3 target, bool worldSpace = false);

  protected:
    void Apply(float t) override;
};

class TweenScale : public Tween {
  public:
    Vector3 from{1, 1, 1}, to{1, 1, 1};
    static TweenScale& Begin(SceneObject& object, float duration, Vector3 target);

  protected:
    void Apply(float t) override;
};

// Alpha and colour tweens act on every widget of the object.
class TweenAlpha : public Tween {
  public:
    float from = 1, to = 1;
    static TweenAlpha& Begin(SceneObject& object, float duration, float target);

  protected:
    void Apply(float t) override;
};

class TweenColor : public Tween {
  public:
    Color from, to;
    static TweenColor& Begin(SceneObject& object, float duration, Color target);

  protected:
    void Apply(float t) override;
};
