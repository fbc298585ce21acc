/*
 * Carries text messages over a WebSocket, plain or TLS, directly or through a proxy. Opening
 * builds a link that runs a chain of asynchronous steps: resolve, connect, tunnel if proxied, TLS
 * handshake if secure, upgrade, then a read loop. Each pending step holds a shared pointer to the
 * link, so a link can outlive its transport and finish closing. The link's flags tell each
 * completion whether to go on, stop or close. Nothing here locks, so calls and completions must
 * not run at the same time.
 */
#include "net/socketio/BeastTransport.h"

#include <chrono>
#include <deque>
#include <type_traits>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/Log.h"
#include "net/socketio/ProxyTunnel.h"

namespace socketio {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {
// Set anew for connect, proxy tunnel and TLS handshake, so a secure link through a proxy may spend
// up to 3 x 15 = 45 seconds on these steps.
constexpr auto kConnectTimeout = std::chrono::seconds(15);
// Beast's default, stated: far above the server's own frame limit.
constexpr std::size_t kReadMessageMax = 16 * 1024 * 1024;
// Reasons handed to onClose: this one when the peer ends a link that was already open, the next
// for other failures, such as an end of stream during a handshake.
constexpr const char* kTransportClose = "transport close";
constexpr const char* kTransportError = "transport error";
}  // namespace

class BeastTransport::Link {
  public:
    virtual ~Link() = default;
    virtual void Start(const Endpoint& endpoint, TransportEvents events) = 0;
    virtual void Write(std::string text) = 0;
    // Detaches the callbacks and closes: politely when open, at once otherwise.
    virtual void Shutdown() = 0;
};

namespace {

// `Secure` picks the layer under the WebSocket at compile time. A link must be owned by a
// shared_ptr before Start, since shared_from_this throws otherwise; connecting therefore cannot
// begin in the constructor.
template <bool Secure>
class WsLink : public BeastTransport::Link, public std::enable_shared_from_this<WsLink<Secure>> {
    using Layer = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

  public:
    template <typename... LayerArgs>
    WsLink(net::io_context& context, LayerArgs&... layerArgs)
        : resolver_(context), ws_(context, layerArgs...) {}

    void Start(const Endpoint& endpoint, TransportEvents events) override {
        endpoint_ = endpoint;
        events_ = std::move(events);
        proxy_ = ProxyFor(ProxyVariables::FromEnvironment(), endpoint_.secure, endpoint_.host);
        // With a proxy only the proxy's name is looked up here; the server's host and port go to
        // the tunnel request in OnConnect.
        resolver_.async_resolve(proxy_ ? proxy_->host : endpoint_.host,
                                proxy_ ? proxy_->port : endpoint_.port,
                                beast::bind_front_handler(&WsLink::OnResolve, this->shared_from_this()));
    }

    void Write(std::string text) override {
        queue_.push_back(std::move(text));
        // Text written before the upgrade waits for OnUpgrade; text written during another write
        // is picked up by OnWrite.
        if (open_ && !writing_) WriteNext();
    }

    void Shutdown() override {
        detached_ = true;
        events_ = {};
        if (open_) {
            closing_ = true;
            // With a write in flight the close waits: OnWrite drains the queue and then calls
            // CloseNow, so text already queued goes out ahead of the close frame.
            if (!writing_) CloseNow();
        } else {
            Abort();
        }
    }

  private:
    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (Dropped()) return;
        if (ec) return Fail("resolve", ec);
        beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
        beast::get_lowest_layer(ws_).async_connect(
            results, beast::bind_front_handler(&WsLink::OnConnect, this->shared_from_this()));
    }

    void OnConnect(beast::error_code ec, tcp::resolver::results_type::endpoint_type) {
        if (Dropped()) return;
        if (ec) return Fail("connect", ec);
        if (!proxy_) return OnReachable({});
        beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
        AsyncOpenTunnel(beast::get_lowest_layer(ws_), *proxy_, endpoint_.host, endpoint_.port,
                        beast::bind_front_handler(&WsLink::OnReachable, this->shared_from_this()));
    }

    // Connected to the server itself, or to the proxy's tunnel to it.
    void OnReachable(beast::error_code ec) {
        if (Dropped()) return;
        if (ec) return Fail("proxy tunnel", ec);
        if constexpr (Secure) {
            auto& tls = ws_.next_layer();
            // The name must be set before the handshake. Behind a proxy it is still the server's,
            // because TLS runs inside the tunnel.
            if (!SSL_set_tlsext_host_name(tls.native_handle(), endpoint_.host.c_str())) {
                return Fail("tls", beast::error_code(static_cast<int>(::ERR_get_error()),
                                                     net::error::get_ssl_category()));
            }
            // Both settings are needed: verify_peer makes a failed certificate check end the
            // handshake, and the callback adds the demand that the certificate matches the host.
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(endpoint_.host));
            beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
            tls.async_handshake(ssl::stream_base::client,
                                beast::bind_front_handler(&WsLink::OnTlsHandshake, this->shared_from_this()));
        } else {
            Upgrade();
        }
    }

    void OnTlsHandshake(beast::error_code ec) {
        if (Dropped()) return;
        if (ec) return Fail("tls handshake", ec);
        Upgrade();
    }

    void Upgrade() {
        // From here the WebSocket layer keeps its own handshake time-out; the heartbeat is Engine.IO's.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "pathwalls");
        }));
        ws_.read_message_max(kReadMessageMax);
        // A colon in the host marks an IPv6 address, which needs brackets to keep it apart from
        // the port: "::1" with port "443" becomes "[::1]:443".
        const bool v6 = endpoint_.host.find(':') != std::string::npos;
        const std::string host = (v6 ? "[" + endpoint_.host + "]" : endpoint_.host) + ":" + endpoint_.port;
        ws_.async_handshake(response_, host, endpoint_.target,
                            beast::bind_front_handler(&WsLink::OnUpgrade, this->shared_from_this()));
    }

    void OnUpgrade(beast::error_code ec) {
        if (Dropped()) return;
        if (ec) {
            if (ec == websocket::error::upgrade_declined) {
                Log::Debug("socket.io link: upgrade refused with HTTP " +
                           std::to_string(response_.result_int()));
            }
            return Fail("upgrade", ec);
        }
        // Set before the callback, so that a Write made inside onOpen starts at once.
        open_ = true;
        ws_.text(true);
        // Called through a copy, because the callback may lead to Shutdown, which clears events_
        // and would destroy the function while it runs.
        if (auto onOpen = events_.onOpen) onOpen();
        Read();
        // onOpen may have started a write or shut the link down, so the flags are tested again
        // before text queued during the handshake is sent.
        if (open_ && !queue_.empty() && !writing_) WriteNext();
    }

    void Read() {
        ws_.async_read(buffer_, beast::bind_front_handler(&WsLink::OnRead, this->shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec) return Fail("read", ec);
        if (ws_.got_text()) {
            std::string text = beast::buffers_to_string(buffer_.data());
            // async_read appends to the buffer, so bytes left here would run into the next
            // message.
            buffer_.consume(buffer_.size());
            if (auto onMessage = events_.onMessage) onMessage(std::move(text));
        } else {
            buffer_.consume(buffer_.size());
            if (!detached_) Log::Warning("socket.io link: dropped a binary frame");
        }
        Read();
    }

    // One write runs at a time, as Beast requires. The text stays at the front of the queue until
    // OnWrite because the operation reads from its storage; push_back on a deque does not move it.
    void WriteNext() {
        writing_ = true;
        ws_.async_write(net::buffer(queue_.front()),
                        beast::bind_front_handler(&WsLink::OnWrite, this->shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) return Fail("write", ec);
        queue_.pop_front();
        if (!queue_.empty()) {
            WriteNext();
        } else if (closing_) {
            CloseNow();
        }
    }

    void CloseNow() {
        closing_ = false;
        // Keeps a later Write from starting behind the close frame.
        open_ = false;
        ws_.async_close(websocket::close_code::normal,
                        [self = this->shared_from_this()](beast::error_code) { self->Abort(); });
    }

    // A step that completed after Shutdown must not carry on: a connection opened now would stay open with
    // nobody reading it, and the server would count it as one more player.
    bool Dropped() {
        if (!detached_) return false;
        Abort();
        return true;
    }

    // Operations still pending complete with an error, and their handlers then release their hold
    // on the link.
    void Abort() {
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    void Fail(const char* step, beast::error_code ec) {
        // After Shutdown the close handshake, or the abort that Shutdown did, ends the link.
        if (detached_ || failed_) return;
        const bool wasOpen = open_;
        open_ = false;
        queue_.clear();
        Abort();
        // Closing the socket can make a pending read and a pending write both fail; this flag lets
        // only the first failure reach onClose.
        failed_ = true;
        const bool closedByPeer = ec == websocket::error::closed || ec == net::error::eof;
        Log::Debug(std::string("socket.io link: ") + step + ": " + ec.message());
        // Moved out first, so the callback runs after the link has finished with its own state.
        auto onClose = std::move(events_.onClose);
        events_ = {};
        if (onClose) onClose(wasOpen && closedByPeer ? kTransportClose : kTransportError);
    }

    tcp::resolver resolver_;
    websocket::stream<Layer> ws_;
    beast::flat_buffer buffer_;
    websocket::response_type response_;
    Endpoint endpoint_;
    std::optional<Proxy> proxy_;
    TransportEvents events_;
    std::deque<std::string> queue_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool detached_ = false;
    bool failed_ = false;
};

}  // namespace

BeastTransport::BeastTransport(net::io_context& context, TlsProvider tls)
    : context_(context), tls_(std::move(tls)) {}

BeastTransport::~BeastTransport() {
    // Shutdown clears the callbacks, so the link does not call back into an owner that is being
    // destroyed.
    if (link_) link_->Shutdown();
}

// The TLS provider is asked for a context at each secure Open and not for plain ones.
void BeastTransport::Open(const Endpoint& endpoint, TransportEvents events) {
    if (endpoint.secure) {
        // The stream takes its own reference to the OpenSSL context.
        link_ = std::make_shared<WsLink<true>>(context_, *tls_());
    } else {
        link_ = std::make_shared<WsLink<false>>(context_);
    }
    link_->Start(endpoint, std::move(events));
}

// Before the first Open the text is dropped; once a link exists it is queued there, even while
// still connecting.
void BeastTransport::Send(std::string text) {
    if (link_) link_->Write(std::move(text));
}

}  // namespace socketio
