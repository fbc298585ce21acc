#pragma once
#include "economy/StoreBackend.h"

// The desktop's market: the store sheet asks the player, and the dev server acting as the market issues
// and consumes the purchase token, so the game server checks it as a real one checks a receipt.
class DevMarket : public StoreBackend {
  public:
    void Buy(const std::string& sku, Done done) override;
    void Consume(const std::string& token, Done done) override;
};
