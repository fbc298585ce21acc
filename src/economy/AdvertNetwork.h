#pragma once
#include <functional>
#include <string>

#include "economy/Advert.h"

class RequestManager;

// The advert network's request for a rewarded video, spoken over HTTP to the network's address (the dev
// server plays the network). Exactly one callback follows each request: onAvailable with the advert, or
// onError with "No Ad Available", "No Network", "Expiring" or the network's own message. An advert
// played to its end is reported to the network, which hands out the reward token the game server pays.
class AdvertNetwork {
  public:
    using OnAvailable = std::function<void(Advert)>;
    using OnError = std::function<void(std::string)>;

    AdvertNetwork(RequestManager& requests, std::string networkUri, std::string appKey);

    void Request(const std::string& zoneId, OnAvailable onAvailable, OnError onError);
    // done(status, rewardToken): the token on 200, empty otherwise (status 0: no answer).
    using OnCompleted = std::function<void(std::int64_t status, std::string rewardToken)>;
    void Complete(const std::string& adId, OnCompleted done);
    // The outcome of one answer of the network; public so that each answer can be checked alone.
    static void Answer(std::int64_t status, const std::string& body, const OnAvailable& onAvailable,
                       const OnError& onError);

  private:
    RequestManager& _requests;
    std::string _networkUri;
    std::string _appKey;
};
