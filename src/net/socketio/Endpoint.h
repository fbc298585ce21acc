#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace socketio {

// Where one connection goes, split the way the WebSocket handshake needs it.
struct Endpoint {
    bool secure = false;  // wss
    std::string host;     // without brackets for IPv6
    std::string port;
    std::string target;  // path and query of the upgrade request
    std::string nsp = "/";
};

using Query = std::vector<std::pair<std::string, std::string>>;

// Accepts http, https, ws and wss addresses. As with the usual Socket.IO clients, the address's path names
// the namespace and its query is passed on; the Engine.IO path is `path`. The query values are
// percent-encoded. Empty when the address cannot be parsed or has another scheme.
std::optional<Endpoint> MakeEndpoint(const std::string& url, const std::string& path, const Query& query);

}  // namespace socketio
