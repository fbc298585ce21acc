/*
 * Shows a star's state with paired colour and alpha tweens; a star dims whenever it is enabled and
 * passes clicks to onClick.
 */
#include "economy/RateUs.h"

#include "engine/SceneObject.h"
#include "engine/Tween.h"

namespace {

void Fade(SceneObject& star, Color colour, float alpha) {
    // Gives both tweens the same final alpha.
    colour.a = alpha;
    TweenColor::Begin(star, RateUs::FadeSeconds, colour);
    TweenAlpha::Begin(star, RateUs::FadeSeconds, alpha);
}

}  // namespace

void RateUs::OnEnable() {
    Deactive();
}

void RateUs::OnClick() {
    if (onClick) onClick();
}

void RateUs::Active() {
    Fade(gameObject(), Color::White(), 1.f);
}

void RateUs::Deactive() {
    Fade(gameObject(), Color::Black(), DimAlpha);
}
