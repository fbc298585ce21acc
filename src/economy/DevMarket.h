#pragma once
#include "economy/StoreBackend.h"

#include <memory>

// The desktop's market: the store sheet asks the player, and the dev server acting as the market issues
// and consumes the purchase token and lists the unconsumed ones, so the game server checks it as a real
// one checks a receipt. An answer that comes after the market is gone (the scene unloaded) is dropped.
class ServerManager;

class DevMarket : public StoreBackend {
  public:
    explicit DevMarket(ServerManager& server) : _server(server) {}

    void Buy(const std::string& sku, Done done) override;
    void Consume(const std::string& token, Done done) override;
    void Inventory(InventoryDone done) override;

  private:
    ServerManager& _server;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
