/*
 * Sends the game's REST operations and sorts their replies into callbacks. An operation chooses
 * method, path and body text, wraps its callbacks in a reply handler and passes both to Call,
 * which signs with deviceId and sends through Requests(). When the reply arrives, Call's lambda
 * deals with debug logging and rate limiting, then runs the handler, which decides by status and,
 * where a record is expected, by whether the body parses. Operations with statuses of their own
 * test those first and leave the rest to the general handler. Handlers own their callbacks by
 * value, because they run long after the operation has returned.
 */
#include "net/ServerManager.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "net/RateLimit.h"
#include "net/RequestManager.h"

namespace {

// The only status taken as success: 201 or 204 ends in the failure callback just like a transport
// error.
constexpr std::int64_t kOk = 200;

// Callers may leave a callback empty, and calling an empty std::function throws, so the optional
// actions go through here.
void Run(const ServerManager::Action& action) {
    if (action) action();
}

// 200 with a body that reads as T: onSucceed(T); anything else: onError.
template <class T>
auto Expect(ServerManager::Handler<T> onSucceed, ServerManager::Action onError) {
    // The closure has the signature of Reply, so it can be given to Call directly or be called by
    // another handler that has first picked out its own statuses.
    return [onSucceed = std::move(onSucceed), onError = std::move(onError)](
               const char* path, std::int64_t status, const std::string& body) {
        if (status != kOk) return Run(onError);
        std::string error;
        // Parsing comes after the status check, so an error page is not reported as an unreadable
        // record.
        auto parsed = Models::Parse<T>(body, &error);
        if (!parsed) {
            // Logged whatever debugMode says: onError carries no cause, so this line is the only
            // trace that tells a bad body from a bad status.
            Log::Debug(std::string("server: ") + path + ": unreadable reply: " + error);
            return Run(onError);
        }
        // Handler takes its record by value; moving it spares a copy of what may be a long list,
        // and parsed is not used again.
        if (onSucceed) onSucceed(std::move(*parsed));
    };
}

// Every answer as it came, for callers that judge it themselves.
auto Pass(ServerManager::Answer onAnswer) {
    // Transport failures and 429 come through here too, so onAnswer must not take being called as
    // a sign of success.
    return [onAnswer = std::move(onAnswer)](const char*, std::int64_t status, const std::string& body) {
        if (onAnswer) onAnswer(status, body);
    };
}

// 200 whatever the body: onSucceed(); anything else: onError.
auto ExpectOk(ServerManager::Action onSucceed, ServerManager::Action onError) {
    // For operations whose reply holds nothing the caller needs: a 200 with an empty or unreadable
    // body still counts as success.
    return [onSucceed = std::move(onSucceed), onError = std::move(onError)](const char*, std::int64_t status,
                                                                            const std::string&) {
        Run(status == kOk ? onSucceed : onError);
    };
}

}  // namespace

ServerManager* ServerManager::Instance() {
    // Looking first keeps repeated calls from adding a further child each time.
    if (auto* found = SceneSingleton<ServerManager>::Instance()) return found;
    auto& object = SceneManager::Persistent().AddChild("ServerManager");
    return &object.AddComponent<ServerManager>();
}

// The settings and the device id are copied here once. DefaultDeviceId must therefore be set
// before the first Instance() call, and a later change to it or to the settings does not reach an
// existing instance.
ServerManager::ServerManager(RequestManager* requests)
    : serverUri(Settings::Current().serverUri),
      debugMode(Settings::Current().debugMode),
      deviceId(DefaultDeviceId),
      _requests(requests) {}

// Resolved at each call rather than in the constructor, so the shared RequestManager is not
// created before it is needed. A pointer that was passed in is not owned and must outlive its use
// here.
RequestManager& ServerManager::Requests() const {
    return _requests ? *_requests : RequestManager::Instance();
}

// The reply lambda keeps path as a bare pointer until the reply arrives, so it must be a string
// literal or something that lives as long. For a GET, body only enters the signature, which is why
// the GET operations pass an empty one.
void ServerManager::Call(RequestMethod method, const char* path, const std::string& body, Reply reply) {
    // Plain joining, with no slash added or removed: the paths begin with one, so serverUri should
    // not end with one.
    std::string address = serverUri + path;
    // The handler keeps copies of what it needs, so it stays valid if this component is gone by then.
    Requests().Send(
        method, address,
        [address, path, debug = debugMode, limited = onRateLimited, reply = std::move(reply)](
            std::int64_t status, std::string text) {
            if (debug) Log::Debug(address + ": " + std::to_string(status) + ": " + text);
            // A 429 is announced but not used up: after the notice it still reaches the handler.
            // GetMatches, for example, runs onRateLimited and then onError.
            if (status == RateLimit::kTooManyRequests) {
                RateLimit::Log();
                if (limited) limited();
            }
            // text lives only until this lambda returns, so a handler that wants to keep the body
            // must copy it.
            reply(path, status, text);
        },
        deviceId, body);
}

void ServerManager::GetConfig(Handler<Models::Config> onSucceed, Action onError) {
    // The status parameter selects the other overload; a lambda without it would fit Action and
    // call this one again.
    GetConfig(std::move(onSucceed), [onError = std::move(onError)](std::int64_t) { Run(onError); });
}

void ServerManager::GetConfig(Handler<Models::Config> onSucceed,
                              std::function<void(std::int64_t status)> onFailure) {
    Call(RequestMethod::GET, "/config", {},
         [onSucceed = std::move(onSucceed), onFailure = std::move(onFailure)](
             const char* path, std::int64_t status, const std::string& body) {
             // Expect is built when the reply arrives because its onError carries no status.
             // Capturing by reference is sound, since the closure is made and run within this one
             // statement. A 404 gives onFailure(404), and a 200 with an unreadable body gives
             // onFailure(200).
             Expect<Models::Config>(onSucceed, [&] {
                 if (onFailure) onFailure(status);
             })(path, status, body);
         });
}

void ServerManager::Login(Handler<Models::User> onSucceed, Action onNotFound, Action onError) {
    auto expect = Expect<Models::User>(std::move(onSucceed), onError);
    Call(RequestMethod::GET, "/user/login", {},
         [expect = std::move(expect), onNotFound = std::move(onNotFound)](
             const char* path, std::int64_t status, const std::string& body) {
             // Must come before expect, which would turn 404 into onError. With an empty
             // onNotFound a 404 runs nothing; it does not fall back to onError.
             if (status == 404) return Run(onNotFound);
             expect(path, status, body);
         });
}

void ServerManager::Register(const std::string& userName, Action onSucceed, Action onError,
                             Handler<std::string> onRefused) {
    auto expect = ExpectOk(std::move(onSucceed), std::move(onError));
    Call(RequestMethod::POST, "/user/register", Models::Write(Models::RegisterStruct{deviceId, userName}),
         [expect = std::move(expect), onRefused = std::move(onRefused)](const char* path, std::int64_t status,
                                                                        const std::string& body) {
             // Without onRefused, a 400 or 403 falls through to expect and ends in onError, so
             // callers that ignore the reason still hear of the failure.
             if (onRefused && (status == 400 || status == 403)) return onRefused(body);
             expect(path, status, body);
         });
}

void ServerManager::GetMatches(Handler<std::vector<Models::Match>> onSucceed, Action onError) {
    // No status has a meaning of its own here, so Expect's closure serves as the whole reply
    // handler, as in the other list requests below.
    Call(RequestMethod::GET, "/match/getMatches", {},
         Expect<std::vector<Models::Match>>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetShopCoin(Handler<std::vector<Models::ShopCoin>> onSucceed, Action onError) {
    Call(RequestMethod::GET, "/shop/coins", {},
         Expect<std::vector<Models::ShopCoin>>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetAssets(Handler<std::vector<Models::Asset>> onSucceed, Action onError) {
    Call(RequestMethod::GET, "/asset/getAssets", {},
         Expect<std::vector<Models::Asset>>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetAvatars(Handler<std::vector<Models::AvatarContent>> onSucceed, Action onError) {
    Call(RequestMethod::GET, "/avatar", {},
         Expect<std::vector<Models::AvatarContent>>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetInbox(Handler<std::vector<Models::Inbox>> onSucceed, Action onError) {
    Call(RequestMethod::GET, "/inbox", {},
         Expect<std::vector<Models::Inbox>>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetLeaderboard(Handler<std::vector<Models::Leaderboard>> onSucceed, Action onError) {
    Call(RequestMethod::GET, "/leaderboard", {},
         Expect<std::vector<Models::Leaderboard>>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetLogs(Handler<std::vector<Models::Log>> onSucceed, Action onError, Action onEmpty,
                            Action onTooLarge) {
    auto expect = Expect<std::vector<Models::Log>>(std::move(onSucceed), std::move(onError));
    // The body is compared as exact text before any parsing; an empty list "[]" is not "null" and
    // goes on to expect.
    Call(RequestMethod::GET, "/user/logs", {},
         [expect = std::move(expect), onEmpty = std::move(onEmpty), onTooLarge = std::move(onTooLarge)](
             const char* path, std::int64_t status, const std::string& body) {
             // No history at all is no failure: nothing is reported.
             if (status == kOk && body == "null") return Run(onEmpty);
             // TooLarge is a status of the transport. When onTooLarge is empty, expect sees a
             // status other than 200 and runs onError.
             if (onTooLarge && status == HttpTransport::TooLarge) return Run(onTooLarge);
             expect(path, status, body);
         });
}

void ServerManager::GetInfo(std::uint32_t userId, Handler<Models::UserInfo> onSucceed, Action onError) {
    // A lookup, yet a POST: the id travels in the body, which a GET would not send.
    Call(RequestMethod::POST, "/user/info", Models::Write(Models::InfoStruct{userId}),
         Expect<Models::UserInfo>(std::move(onSucceed), std::move(onError)));
}

// Inside the class the plain name GiftCode means this method, so the record type needs the leading
// "::".
void ServerManager::GiftCode(const std::string& code, Handler<::GiftCode> onSucceed, Action onForbidden,
                             Action onNotFound, Action onError) {
    auto expect = Expect<::GiftCode>(std::move(onSucceed), std::move(onError));
    Call(
        RequestMethod::POST, "/giftCode", Models::Write(Models::GiftCodeStruct{code}),
        [expect = std::move(expect), onForbidden = std::move(onForbidden),
         onNotFound = std::move(onNotFound)](const char* path, std::int64_t status, const std::string& body) {
            // As in Login, these two statuses never reach onError, even when their callbacks are
            // empty.
            if (status == 404) return Run(onNotFound);
            if (status == 403) return Run(onForbidden);
            expect(path, status, body);
        });
}

void ServerManager::SaveAvatar(const std::vector<Models::UserAvatar>& avatars, Action onSucceed,
                               Action onError) {
    // The list is written to text before Call starts, so the caller may change or drop it as soon
    // as this returns.
    Call(RequestMethod::POST, "/avatar/set", Models::Write(Models::AvatarStruct{avatars}),
         ExpectOk(std::move(onSucceed), std::move(onError)));
}

void ServerManager::PurchaseAsset(std::uint32_t assetId, Handler<Models::UserAsset> onSucceed,
                                  Action onError) {
    Call(RequestMethod::POST, "/asset/purchase", Models::Write(Models::PurchaseAssetStruct{assetId}),
         Expect<Models::UserAsset>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::SelectAsset(std::uint32_t assetId, AssetType assetType, Action onSucceed,
                                Action onError) {
    Call(RequestMethod::POST, "/asset/select", Models::Write(Models::SelectAssetStruct{assetId, assetType}),
         ExpectOk(std::move(onSucceed), std::move(onError)));
}

void ServerManager::PurchaseCoin(const std::string& shopName, const std::string& token, Answer onAnswer) {
    // A 403 with a text arrives as (403, text), unparsed. WatchAd and ClaimFreeCoin send the same
    // body record, so a change to its fields alters all three requests.
    Call(RequestMethod::POST, "/shop/purchaseCoin",
         Models::Write(Models::purchaseCoinStruct{shopName, token}), Pass(std::move(onAnswer)));
}

void ServerManager::MarketPurchase(const std::string& sku, Handler<Models::MarketReceipt> onSucceed,
                                   Action onError) {
    // For sku "abc" the body is {"sku":"abc"}, with quotes escaped by the library. dump() throws
    // on text that is not valid UTF-8, before anything is sent.
    Call(RequestMethod::POST, "/market/purchase", nlohmann::json{{"sku", sku}}.dump(),
         Expect<Models::MarketReceipt>(std::move(onSucceed), std::move(onError)));
}

// Belongs between MarketPurchase and PurchaseCoin, because the game server gives credit only for
// consumed tokens.
void ServerManager::MarketConsume(const std::string& token, Handler<Models::MarketReceipt> onSucceed,
                                  Action onError) {
    Call(RequestMethod::POST, "/market/consume", nlohmann::json{{"token", token}}.dump(),
         Expect<Models::MarketReceipt>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::ClaimFreeCoin(const std::string& shopName, const std::string& token,
                                  Handler<Models::Config> onSucceed, Action onError) {
    // Success is read as the same record GetConfig delivers.
    Call(RequestMethod::POST, "/shop/claimFreeCoin",
         Models::Write(Models::purchaseCoinStruct{shopName, token}),
         Expect<Models::Config>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::ClaimFortuneWheel(const std::string& shopName, const std::string& token,
                                      std::int32_t amount, Handler<Models::RewardClaim> onSucceed,
                                      Action onError) {
    Call(RequestMethod::POST, "/shop/claimFortuneWheel",
         Models::Write(Models::FortuneStruct{shopName, token, amount}),
         Expect<Models::RewardClaim>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::WatchAd(const std::string& shopName, const std::string& token, Answer onAnswer) {
    Call(RequestMethod::POST, "/user/watchAd", Models::Write(Models::purchaseCoinStruct{shopName, token}),
         Pass(std::move(onAnswer)));
}

void ServerManager::MarketInventory(Handler<Models::MarketInventory> onSucceed, Action onError) {
    // The signature already names the device, so the body is an empty object.
    Call(RequestMethod::POST, "/market/inventory", "{}",
         Expect<Models::MarketInventory>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetPayIrState(const std::string& userToken, Handler<Models::PaymentState> onSucceed,
                                  Action onError) {
    // onSucceed means only that the state could be read; how the payment ended is for the caller
    // to take from the record.
    Call(RequestMethod::POST, "/shop/payIrState", nlohmann::json{{"token", userToken}}.dump(),
         Expect<Models::PaymentState>(std::move(onSucceed), std::move(onError)));
}

void ServerManager::GetPayIrToken(const std::string& sku, Handler<std::string> onSucceed, Action onError) {
    // Expect is not used because it would parse the body as JSON, while the token is raw text. An
    // empty 200 body is passed on as well.
    Call(RequestMethod::POST, "/shop/payIr", Models::Write(Models::PayIrTokenStruct{sku}),
         [onSucceed = std::move(onSucceed), onError = std::move(onError)](const char*, std::int64_t status,
                                                                          const std::string& body) {
             if (status != kOk) return Run(onError);
             if (onSucceed) onSucceed(body);
         });
}
