/*
 * Opens a tunnel through an HTTP proxy by sending a CONNECT request and reading the header of the
 * answer. The two steps are chained: the read starts only after the write has succeeded, and the
 * first failure goes straight to the caller's callback.
 */
#include "net/socketio/ProxyTunnel.h"

#include <memory>

#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "engine/Log.h"

namespace socketio {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {
// Beast keeps references to the request, buffer and parser while an operation runs. The handlers
// share ownership of this struct, so it lives until the last one is finished.
struct Tunnel {
    http::request<http::empty_body> request;
    beast::flat_buffer buffer;
    http::response_parser<http::empty_body> parser;
    std::function<void(beast::error_code)> done;
};
}  // namespace

// The stream is held by reference and must outlive the exchange; the proxy and target strings are
// copied into the request before this returns.
void AsyncOpenTunnel(beast::tcp_stream& stream, const Proxy& proxy, const std::string& host,
                     const std::string& port, std::function<void(beast::error_code)> done) {
    auto tunnel = std::make_shared<Tunnel>();
    tunnel->done = std::move(done);
    // A colon marks an IPv6 address, which needs brackets to keep its port apart: "::1" and "443"
    // give "[::1]:443".
    const bool v6 = host.find(':') != std::string::npos;
    const std::string target = (v6 ? "[" + host + "]" : host) + ":" + port;
    tunnel->request = {http::verb::connect, target, 11};
    tunnel->request.set(http::field::host, target);
    tunnel->request.set(http::field::user_agent, "pathwalls");
    if (!proxy.authorization.empty())
        tunnel->request.set(http::field::proxy_authorization, proxy.authorization);
    // The answer to a CONNECT has no body: what follows its header belongs to the tunnel.
    tunnel->parser.skip(true);
    http::async_write(stream, tunnel->request, [&stream, tunnel](beast::error_code ec, std::size_t) {
        if (ec) return tunnel->done(ec);
        http::async_read_header(stream, tunnel->buffer, tunnel->parser,
                                [tunnel](beast::error_code ec, std::size_t) {
                                    if (ec) return tunnel->done(ec);
                                    const unsigned status = tunnel->parser.get().result_int();
                                    // Integer division keeps the first digit: 200 gives 2 and
                                    // passes, 407 gives 4 and is reported as a refused connection.
                                    if (status / 100 != 2) {
                                        Log::Warning("socket.io: the proxy refused the tunnel with HTTP " +
                                                     std::to_string(status));
                                        return tunnel->done(boost::asio::error::connection_refused);
                                    }
                                    tunnel->done({});
                                });
    });
}

}  // namespace socketio
