#pragma once
#include <functional>
#include <memory>
#include <string>

#include "economy/Advert.h"
#include "economy/AdvertNetwork.h"
#include "engine/SceneSingleton.h"

class AdvertPlayer;
class RequestManager;

// The game's one door to the advert network: asks for rewarded videos of a zone and plays them. Every
// outcome of a request is written to the debug log.
class AdManager : public SceneSingleton<AdManager> {
  public:
    using OnAdAvailable = std::function<void(Advert)>;
    using OnError = std::function<void(std::string)>;
    using OnAdResult = std::function<void(AdFinishResult)>;

    // The rewarded-video zone of free gold (the "adZoneId" setting: 24 hexadecimal characters).
    static inline std::string FreeCoinZoneID;

    // Connects to the network with the application key.
    void Start() override;
    void RequestAd(const std::string& zoneId, OnAdAvailable onAdAvailable, OnError onError);
    void ShowAd(const Advert& ad, OnAdResult onAdReuslt);
    // Tells the network the advert was played to its end; see AdvertNetwork::Complete.
    void ReportCompleted(const std::string& adId, AdvertNetwork::OnCompleted done);

    // Scene wiring: the application key, the network's address and request layer (the game server's when
    // unset) and the panel that plays adverts.
    std::string _appKey;
    std::string networkUri;
    RequestManager* requests = nullptr;
    AdvertPlayer* _player = nullptr;

  private:
    std::unique_ptr<AdvertNetwork> _network;
};
