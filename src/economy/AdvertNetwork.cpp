/*
 * Asks the advert network for a video and reports a watched one, turning each HTTP answer into a
 * callback. Request hands its answer to Answer, which checks reply, JSON shape, availability, id
 * and length in that order and stops at the first failure. Complete reduces its answer to a status
 * and a token.
 */
#include "economy/AdvertNetwork.h"

#include <curl/curl.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "net/RequestManager.h"

namespace {

// Adverts longer than this are the network's mistake; they are played this long.
constexpr float MaxAdvertSeconds = 60;

std::string Escaped(const std::string& text) {
    // curl allocates the escaped copy, so curl_free must release it. Escaping keeps a value inside
    // its own query parameter: "a&b" becomes "a%26b".
    std::unique_ptr<char, decltype(&curl_free)> out(
        curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size())), curl_free);
    return out ? std::string(out.get()) : std::string();
}

}  // namespace

AdvertNetwork::AdvertNetwork(RequestManager& requests, std::string networkUri, std::string appKey)
    : _requests(requests), _networkUri(std::move(networkUri)), _appKey(std::move(appKey)) {}

void AdvertNetwork::Request(const std::string& zoneId, OnAvailable onAvailable, OnError onError) {
    const std::string uri =
        _networkUri + "/ads/rewarded?zone=" + Escaped(zoneId) + "&key=" + Escaped(_appKey);
    _requests.GetRequest(
        uri,
        [onAvailable = std::move(onAvailable), onError = std::move(onError)](
            std::int64_t status, std::string body) { Answer(status, body, onAvailable, onError); },
        "");
}

void AdvertNetwork::Answer(std::int64_t status, const std::string& body, const OnAvailable& onAvailable,
                           const OnError& onError) {
    if (!RequestManager::Replied(status)) return onError("No Network");
    // With exceptions turned off, a malformed body yields a discarded value, which is no object
    // and so ends in the unreadable-answer error.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object())
        return onError("ad network: unreadable answer (HTTP " + std::to_string(status) + ")");
    // A key that is missing or holds something other than a string reads as empty, which the
    // checks below treat as absent.
    const auto text = [&](const char* key) {
        auto it = answer.find(key);
        return it != answer.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (status != 200 || answer.value("available", false) != true) {
        std::string error = text("error");
        return onError(error.empty() ? "ad network: HTTP " + std::to_string(status) : error);
    }
    auto seconds = answer.find("seconds");
    Advert ad{text("adId"), text("zone"), 0};
    if (seconds == answer.end() || !seconds->is_number() || ad.id.empty())
        return onError("ad network: advert without id or length");
    const double length = seconds->get<double>();
    // A length of 0 or less is refused, since the countdown would complete at once. Of the rest,
    // 15 stays 15 and 90 is cut to 60.
    if (!std::isfinite(length) || length <= 0) return onError("ad network: advert without id or length");
    ad.seconds = static_cast<float>(std::min<double>(length, MaxAdvertSeconds));
    onAvailable(std::move(ad));
}

void AdvertNetwork::Complete(const std::string& adId, OnCompleted done) {
    _requests.Send(
        RequestMethod::POST, _networkUri + "/ads/complete",
        [done = std::move(done)](std::int64_t status, std::string body) {
            const auto answer = nlohmann::json::parse(body, nullptr, false);
            auto it = answer.is_object() ? answer.find("rewardToken") : answer.end();
            const bool read =
                status == 200 && it != answer.end() && it->is_string() && !it->get<std::string>().empty();
            // A 200 without a usable token is passed on as status 0, so a caller that sees 200 can
            // rely on a token: 200 with an empty rewardToken gives (0, ""), while 503 stays (503,
            // "").
            if (done) done(read || status != 200 ? status : 0, read ? it->get<std::string>() : std::string());
        },
        "", nlohmann::json{{"adId", adId}}.dump());
}
