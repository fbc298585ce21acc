/*
 * Splits an address with libcurl's URL parser into the host, port, namespace and request target of
 * a WebSocket upgrade. MakeEndpoint settles the scheme and host first, since the default port
 * depends on the scheme, then builds the target, passing the query settings through Escape. An
 * empty result is the only sign of failure.
 */
#include "net/socketio/Endpoint.h"

#include <curl/curl.h>

#include <memory>

#include "net/socketio/UrlParts.h"

namespace socketio {

namespace {
std::string Escape(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    if (!escaped) return {};
    // The buffer is libcurl's, so it is copied before curl_free releases it.
    std::string result(escaped);
    curl_free(escaped);
    return result;
}
}  // namespace

std::optional<Endpoint> MakeEndpoint(const std::string& url, const std::string& path, const Query& query) {
    UrlHandle handle(curl_url());
    // The flag lets libcurl parse schemes it has no support for, such as ws; the accepted ones are
    // checked below.
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto scheme = UrlPart(handle.get(), CURLUPART_SCHEME);
    const auto host = UrlPart(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;

    Endpoint endpoint;
    if (*scheme == "https" || *scheme == "wss") {
        endpoint.secure = true;
    } else if (*scheme != "http" && *scheme != "ws") {
        return std::nullopt;
    }
    endpoint.host = *host;
    if (endpoint.host.size() > 2 && endpoint.host.front() == '[' && endpoint.host.back() == ']') {
        endpoint.host = endpoint.host.substr(1, endpoint.host.size() - 2);
    }
    endpoint.port = UrlPart(handle.get(), CURLUPART_PORT).value_or(endpoint.secure ? "443" : "80");

    const auto urlPath = UrlPart(handle.get(), CURLUPART_PATH).value_or("/");
    if (!urlPath.empty() && urlPath != "/") endpoint.nsp = urlPath;

    // "engine" becomes "/engine/", giving "/engine/?EIO=3&transport=websocket".
    std::string target = path.empty() ? "/socket.io/" : path;
    if (target.front() != '/') target.insert(target.begin(), '/');
    if (target.back() != '/') target.push_back('/');
    target += "?EIO=3&transport=websocket";
    if (const auto urlQuery = UrlPart(handle.get(), CURLUPART_QUERY); urlQuery && !urlQuery->empty()) {
        target += '&';
        target += *urlQuery;
    }
    // Escaping turns "a&b" into "a%26b", so a value cannot start another key.
    for (const auto& [key, value] : query) {
        target += '&';
        target += Escape(key);
        target += '=';
        target += Escape(value);
    }
    endpoint.target = std::move(target);
    return endpoint;
}

}  // namespace socketio
