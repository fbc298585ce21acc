/*
 * Builds short-lived bursts of sprites that start on a ring, fly to a target and are then removed.
 * SetCoin and SetXp both go through Burst, which does the layout, timing and removal; SetCoin
 * hangs its amount on the burst object, so the label goes away with it. Bind supplies the targets
 * and the parent; before it, a burst hangs under the manager's own object and its sprites gather
 * at the starting point.
 */
#include "menus/ParticleManager.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/NumberFormat.h"
#include "engine/Tween.h"
#include "engine/UiScreen.h"
#include "engine/Widgets.h"

namespace {
constexpr int kEffectDepth = 60;
constexpr float kSpread = 90;
}  // namespace

SceneObject* ParticleManager::Burst(const char* name, const char* spriteName, Vector3 from,
                                    SceneObject* target) {
    SceneObject* parent = _effectParent ? _effectParent : &gameObject();
    SceneObject& burst = parent->AddChild(name);
    burst.SetWorldPosition(from);
    const Vector3 to = target ? target->WorldPosition() : from;
    // One counter is shared by the callbacks of all eight flights, so the last to finish removes
    // the burst, whatever their order.
    auto done = std::make_shared<int>(kSpritesPerBurst);
    auto burstRef = burst.WeakRef();
    for (int i = 0; i < kSpritesPerBurst; ++i) {
        SceneObject& p = burst.AddChild(spriteName);
        auto& sprite = p.AddComponent<Sprite>();
        sprite.spriteName = spriteName;
        sprite.size = {64, 64};
        sprite.depth = kEffectDepth;
        // Spread on a ring first, so the sprites leave as a burst rather than one file.
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSpritesPerBurst;
        // Eight sprites stand 45 degrees apart: sprite 0 starts at x + 90, sprite 2 at y + 90.
        p.SetWorldPosition({from.x + kSpread * std::cos(angle), from.y + kSpread * std::sin(angle), from.z});
        auto& flight = TweenPosition::Begin(p, kFlightSeconds, to, true);
        // Sprite 7 starts 0.28 after sprite 0, so the whole burst lasts about 0.28 + 0.9 = 1.18
        // seconds.
        flight.delay = 0.04f * static_cast<float>(i);
        flight.onFinished.Add([done, burstRef] {
            if (--*done == 0)
                if (auto* b = burstRef.get()) b->Destroy();
        });
    }
    return &burst;
}

void ParticleManager::SetCoin(Vector3 position, std::int32_t amount) {
    SceneObject* burst = Burst("CoinEffect", "Coin", position, _coinTarget);
    SceneObject& text = burst->AddChild("CoinAmount");
    auto& label = text.AddComponent<Label>();
    label.text = "+" + NumberFormat::Whole(amount);
    label.fontSize = 56;
    label.size = {360, 120};
    label.depth = kEffectDepth + 1;
    label.color = Color{1, 0.85f, 0.2f, 1};
}

void ParticleManager::SetXp(Vector3 position) {
    Burst("XpEffect", "Xp", position, _xpTarget);
}

void ParticleManager::Bind(const UiScreen& menu, SceneObject& effectParent) {
    _coinTarget = &menu.Object("Header/GoldLabel");
    _xpTarget = &menu.Object("Header/XoProgress");
    _effectParent = &effectParent;
}
