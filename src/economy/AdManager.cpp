/*
 * Connects to the advert network on first use, passes it requests and completion reports, and
 * hands an advert to the panel that plays it. RequestAd and ReportCompleted call Start themselves,
 * so they work before the scene has started this object. The network is built once, so the key,
 * address and request layer must be set before that first call.
 */
#include "economy/AdManager.h"

#include "economy/AdvertPlayer.h"
#include "engine/Log.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

void AdManager::Start() {
    if (_network) return;
    // Unset, the network is reached the way the game server is (the dev server plays both).
    auto* server = ServerManager::Instance();
    if (!requests) requests = server ? &server->Requests() : &RequestManager::Instance();
    if (networkUri.empty() && server) networkUri = server->serverUri;
    _network = std::make_unique<AdvertNetwork>(*requests, networkUri, _appKey);
}

void AdManager::RequestAd(const std::string& zoneId, OnAdAvailable onAdAvailable, OnError onError) {
    Start();
    // An answer can arrive after the manager is gone; it is then logged but not passed on.
    auto self = WeakRef<AdManager>();
    _network->Request(
        zoneId,
        [self, onAdAvailable = std::move(onAdAvailable)](Advert ad) {
            Log::Debug("Action: onAdAvailable");
            if (self.get() && onAdAvailable) onAdAvailable(std::move(ad));
        },
        [self, onError = std::move(onError)](std::string text) {
            Log::Debug(text);
            if (self.get() && onError) onError(std::move(text));
        });
}

void AdManager::ShowAd(const Advert& ad, OnAdResult onAdReuslt) {
    // Without a player the caller still gets its one result, uncompleted with 0 seconds watched.
    if (!_player) {
        Log::Error("no advert player in the scene");
        if (onAdReuslt) onAdReuslt(AdFinishResult{ad.id, false, 0});
        return;
    }
    _player->Play(ad, std::move(onAdReuslt));
}

void AdManager::ReportCompleted(const std::string& adId, AdvertNetwork::OnCompleted done) {
    Start();
    _network->Complete(adId, std::move(done));
}
