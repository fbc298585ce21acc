#pragma once
#include <cstdint>

#include "engine/SceneObject.h"
#include "engine/SceneSingleton.h"

class UiScreen;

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

    // Coins fly to the header's "Header/GoldLabel" and experience to its "Header/XoProgress" in the main
    // menu (MainMenuGo.json); the flights are drawn under effectParent. Throws UiError naming the file and
    // the path of a missing widget.
    void Bind(const UiScreen& menu, SceneObject& effectParent);

  private:
    SceneObject* _effectParent = nullptr;
    SceneObject* _coinTarget = nullptr;
    SceneObject* _xpTarget = nullptr;
    SceneObject* Burst(const char* name, const char* spriteName, Vector3 from, SceneObject* target);
};
