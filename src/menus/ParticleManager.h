#pragma once
#include <cstdint>

#include "engine/SceneObject.h"
#include "engine/SceneSingleton.h"

// Coin and experience effects: a burst of sprites that fly from a point to the menu header's gold count
// or experience bar and vanish there. Each burst is one object under _effectParent ("CoinEffect" with a
// "CoinAmount" label, or "XpEffect"), destroyed when its flight ends.
class ParticleManager : public SceneSingleton<ParticleManager> {
  public:
    static constexpr int kSpritesPerBurst = 8;
    static constexpr float kFlightSeconds = 0.9f;

    // position in world units; amount is shown as "+amount".
    void SetCoin(Vector3 position, std::int32_t amount);
    void SetXp(Vector3 position);

    // Scene wiring.
    SceneObject* _effectParent = nullptr;
    SceneObject* _coinTarget = nullptr;
    SceneObject* _xpTarget = nullptr;

  private:
    SceneObject* Burst(const char* name, const char* spriteName, Vector3 from, SceneObject* target);
};
