/*
 * Checks a server address with curl's URL parser and moves the settings' addresses onto it. Parse
 * reduces the text to scheme, host, port and path and keeps them with the joined base; Apply then
 * rewrites the settings in place, measuring the other addresses against the old REST address.
 * Apply must therefore run before the settings are read for connecting.
 */
#include "net/ServerAddress.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "engine/Settings.h"

namespace {
struct UrlParts {
    std::string scheme, host, path, query;
    long port = 0;
    bool extra = false;  // a user, password, query or fragment
};

// An absent part reads as an empty string; the text curl allocates is copied and freed here.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
    std::string out = text;
    curl_free(text);
    return out;
}

std::optional<UrlParts> Split(const std::string& text) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    UrlParts parts;
    parts.scheme = Part(url.get(), CURLUPART_SCHEME);
    parts.host = Part(url.get(), CURLUPART_HOST);
    parts.path = Part(url.get(), CURLUPART_PATH);
    parts.query = Part(url.get(), CURLUPART_QUERY);
    // With this flag curl supplies the scheme's own port when the address names none (80 for http,
    // 443 for https), so port distances can be computed for such addresses too.
    parts.port = std::strtol(Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str(), nullptr, 10);
    parts.extra = !Part(url.get(), CURLUPART_USER).empty() || !Part(url.get(), CURLUPART_FRAGMENT).empty() ||
                  !parts.query.empty();
    // curl reports "/" for an address without a path. Dropping it lets callers append "/config"
    // without a double slash.
    if (parts.path == "/") parts.path.clear();
    return parts;
}

std::string Join(const std::string& scheme, const std::string& host, long port, const UrlParts& rest) {
    std::string out = scheme + "://" + host + ":" + std::to_string(port) + rest.path;
    if (!rest.query.empty()) out += "?" + rest.query;
    return out;
}
}  // namespace

std::optional<ServerAddress> ServerAddress::Parse(const std::string& text, std::string& error) {
    auto parts = Split(text);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https") || parts->host.empty() ||
        text.find("://") == std::string::npos) {
        error = "--server needs an http or https address, such as http://192.168.1.20:8080 (got \"" + text +
                "\")";
        return std::nullopt;
    }
    if (parts->extra) {
        error = "--server takes a plain address without a user, query or fragment (got \"" + text + "\")";
        return std::nullopt;
    }
    ServerAddress address;
    address.scheme_ = parts->scheme;
    address.host_ = parts->host;
    address.port_ = parts->port;
    address.base_ = Join(parts->scheme, parts->host, parts->port, *parts);
    return address;
}

void ServerAddress::Apply(Settings& settings) const {
    // Must be split before the next line overwrites it: the old host and port are the reference
    // for all the moves below.
    auto rest = Split(settings.serverUri);
    settings.serverUri = base_;
    // Without a readable old address there is nothing to measure from, so only serverUri changes.
    if (!rest) return;
    for (std::string* member : {&settings.matchSocketUri, &settings.lobbySocketUri, &settings.gatewayUri,
                                &settings.gatewayRedirectUri}) {
        auto parts = Split(*member);
        if (!parts || parts->host != rest->host) continue;
        // With REST on 8080 and a channel on 8081, a new base on port 9000 puts the channel on
        // 9000 + (8081 - 8080) = 9001. A result outside the valid port range leaves that address
        // as it was.
        const long port = port_ + (parts->port - rest->port);
        if (port < 1 || port > 65535) continue;
        *member = Join(scheme_, host_, port, *parts);
    }
}
