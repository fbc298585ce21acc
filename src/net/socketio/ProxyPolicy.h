#pragma once
#include <optional>
#include <string>

namespace socketio {

// The HTTP proxy a WebSocket link goes through, chosen from the same environment variables, with the
// same precedence, as libcurl (and so the REST client) reads them: http_proxy for ws (lower case only),
// https_proxy or HTTPS_PROXY for wss, then all_proxy or ALL_PROXY; no_proxy or NO_PROXY lists the hosts
// reached directly ("*" for all, a name for itself and its subdomains, an address, an IPv4 range in CIDR
// form). The link tunnels through the proxy with CONNECT.
struct Proxy {
    std::string host;
    std::string port;
    // "Basic ..." when the proxy address carries a user, else empty.
    std::string authorization;
};

struct ProxyVariables {
    std::string http;     // http_proxy
    std::string https;    // https_proxy, else HTTPS_PROXY
    std::string all;      // all_proxy, else ALL_PROXY
    std::string noProxy;  // no_proxy, else NO_PROXY

    static ProxyVariables FromEnvironment();
};

// Empty for a direct link. A proxy address that is not http:// (or scheme-less, which means http) cannot
// carry a WebSocket tunnel: it is logged once per address and the link goes direct.
std::optional<Proxy> ProxyFor(const ProxyVariables& variables, bool secure, const std::string& host);

}  // namespace socketio
