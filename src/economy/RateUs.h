#pragma once
#include <functional>

#include "engine/Behaviour.h"

// One star of the rate-us prompt. Lit stars fade to white and full alpha, dimmed ones to black and 0.3,
// both over FadeSeconds.
class RateUs : public Behaviour {
  public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr float DimAlpha = 0.3f;

    void OnEnable() override;
    void OnClick() override;
    void Active();
    void Deactive();

    std::function<void()> onClick;
};
