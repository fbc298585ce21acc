#pragma once
#include <functional>
#include <string>

#include <boost/beast/core/error.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "net/socketio/ProxyPolicy.h"

namespace socketio {

// Asks the proxy, on a stream connected to it, for a tunnel to host:port (an HTTP CONNECT) and calls done
// with the outcome; on success the stream carries the tunnel, ready for TLS or the WebSocket upgrade. A
// refusal (any status but 2xx) ends with an error and a log line naming the status. The stream's own
// time-out applies.
void AsyncOpenTunnel(boost::beast::tcp_stream& stream, const Proxy& proxy, const std::string& host,
                     const std::string& port, std::function<void(boost::beast::error_code)> done);

}  // namespace socketio
