#pragma once
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "net/Services.h"

class RateUs;
class UiScreen;

// The rate-us prompt: the player picks a number of stars and submits once. Three stars or more open the
// game's page in the market (the "marketPage" setting, web addresses only); fewer are thanked in the game.
// Either way the preference "rate" is stored so the prompt never comes back.
class RateUsManager : public Behaviour {
  public:
    explicit RateUsManager(Services services) : _services(services) {}

    static constexpr std::int32_t MarketStars = 3;

    void Start() override;
    void SelectStar(std::int32_t index);
    void Submit();
    std::int32_t rate() const { return _rate; }

    // Takes its stars "RateObjects/Star1".."Star5" from its panel (RateUsGo.json). Throws UiError naming
    // the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

  private:
    Services _services;
    std::vector<RateUs*> _rateObjects;
    std::int32_t _rate = 0;
};
