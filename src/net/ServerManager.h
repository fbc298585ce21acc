#pragma once
// Client of the game server's REST API: one operation per endpoint. Each builds serverUri + path, signs
// the request with the device id through RequestManager, and later calls exactly one of the callbacks
// given, on the main thread: success with the parsed reply, a status of its own where the table of the
// operation names one (Login 404, GiftCode 403/404), or the failure callback. A 200 reply that does not
// read as the expected record is a failure. GetLogs with the body "null" (no history) calls only onEmpty,
// when given.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"
#include "net/HttpTransport.h"
#include "net/models/Models.h"

class RequestManager;

class ServerManager : public SceneSingleton<ServerManager> {
  public:
    using Action = std::function<void()>;
    template <class T>
    using Handler = std::function<void(T)>;

    // The one in the scene or among the survivors; made on first use as a survivor of scene loads.
    static ServerManager* Instance();

    // Takes serverUri and debugMode from Settings::Current() and deviceId from DefaultDeviceId; requests
    // go through `requests` (RequestManager::Instance() when none is given).
    explicit ServerManager(RequestManager* requests = nullptr);

    std::string serverUri;
    bool debugMode = false;
    // The device's unique identifier: it signs every request and is the account's key on the server.
    std::string deviceId;
    // The device id new instances start with; the app sets it at start-up from the platform's device id.
    static inline std::string DefaultDeviceId;
    // The server refused a request for coming too fast (429), before the request's own callback runs;
    // the menus say so.
    std::function<void()> onRateLimited;

    void GetConfig(Handler<Models::Config> onSucceed, Action onError);
    // The same, with the failure's status for a message that names the cause: a transport status below
    // zero, or the HTTP status of a reply that is no version answer (200 for an unreadable body).
    void GetConfig(Handler<Models::Config> onSucceed, std::function<void(std::int64_t status)> onFailure);
    void Login(Handler<Models::User> onSucceed, Action onNotFound, Action onError);
    // onRefused, when given, runs for a 400 or 403 answer with the server's reason (its body): the name, or
    // the device, is one the server does not take.
    void Register(const std::string& userName, Action onSucceed, Action onError,
                  Handler<std::string> onRefused = {});
    void GetMatches(Handler<std::vector<Models::Match>> onSucceed, Action onError);
    void GetShopCoin(Handler<std::vector<Models::ShopCoin>> onSucceed, Action onError);
    void GetAssets(Handler<std::vector<Models::Asset>> onSucceed, Action onError);
    void GetAvatars(Handler<std::vector<Models::AvatarContent>> onSucceed, Action onError);
    void GetInbox(Handler<std::vector<Models::Inbox>> onSucceed, Action onError);
    void GetLeaderboard(Handler<std::vector<Models::Leaderboard>> onSucceed, Action onError);
    // onTooLarge, when given, runs in place of onError for a reply past the transport's size limit.
    void GetLogs(Handler<std::vector<Models::Log>> onSucceed, Action onError, Action onEmpty = {},
                 Action onTooLarge = {});
    void GetInfo(std::uint32_t userId, Handler<Models::UserInfo> onSucceed, Action onError);
    void GiftCode(const std::string& code, Handler<::GiftCode> onSucceed, Action onForbidden,
                  Action onNotFound, Action onError);
    void SaveAvatar(const std::vector<Models::UserAvatar>& avatars, Action onSucceed, Action onError);
    void PurchaseAsset(std::uint32_t assetId, Handler<Models::UserAsset> onSucceed, Action onError);
    void SelectAsset(std::uint32_t assetId, AssetType assetType, Action onSucceed, Action onError);
    // The status and body of a request whose caller judges every answer itself (0: no answer).
    using Answer = std::function<void(std::int64_t status, const std::string& body)>;
    // A market token handed to the server for its credit; the answer is read by the purchase's own rule.
    void PurchaseCoin(const std::string& shopName, const std::string& token, Answer onAnswer);
    void ClaimFreeCoin(const std::string& shopName, const std::string& token,
                       Handler<Models::Config> onSucceed, Action onError);
    void ClaimFortuneWheel(const std::string& shopName, const std::string& token, std::int32_t amount,
                           Handler<Models::RewardClaim> onSucceed, Action onError);
    // token: the ad network's reward token of the advert watched.
    void WatchAd(const std::string& shopName, const std::string& token, Answer onAnswer);
    // The dev server acting as a phone market: a purchase issues a token for the product and this
    // device, a consume marks it used; the game server credits only consumed tokens.
    void MarketPurchase(const std::string& sku, Handler<Models::MarketReceipt> onSucceed, Action onError);
    void MarketConsume(const std::string& token, Handler<Models::MarketReceipt> onSucceed, Action onError);
    // The purchases of this device the market charged and has not consumed.
    void MarketInventory(Handler<Models::MarketInventory> onSucceed, Action onError);
    // The 200 reply body is the payment token, passed on exactly as it came.
    void GetPayIrToken(const std::string& sku, Handler<std::string> onSucceed, Action onError);
    // How the web payment of this user token ended.
    void GetPayIrState(const std::string& userToken, Handler<Models::PaymentState> onSucceed, Action onError);

    // The request layer its calls go through.
    RequestManager& Requests() const;

  private:
    // path: the one given to Call, for what the reply's handler reports.
    using Reply = std::function<void(const char* path, std::int64_t status, const std::string& body)>;
    void Call(RequestMethod method, const char* path, const std::string& body, Reply reply);

    RequestManager* _requests;
};
