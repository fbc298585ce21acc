#pragma once
#include <functional>

#include "economy/Advert.h"
#include "engine/Widgets.h"

class UiScreen;

// The full-screen panel that plays an advert: a countdown of the seconds left and a close control. The
// advert is completed when it runs to its end; closing it, the back key, or the panel going away (the
// scene unloaded, the window closed) ends it uncompleted. Exactly one result follows each Play.
class AdvertPlayer : public Behaviour {
  public:
    using OnFinished = std::function<void(AdFinishResult)>;

    void Play(const Advert& ad, OnFinished onFinished);
    void Close();
    bool playing() const { return static_cast<bool>(_onFinished); }
    float remaining() const { return _remaining; }

    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;
    void OnDestroy() override;

    // Takes its widgets from AdvertPanel.json: "AdvertTimeLabel" and "AdvertCloseButton". Throws UiError
    // naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

  private:
    Label* _timeLabel = nullptr;
    void Finish(bool completed);
    void ShowTime();

    Advert _ad;
    float _remaining = 0;
    OnFinished _onFinished;
    int _backId = 0;
};
