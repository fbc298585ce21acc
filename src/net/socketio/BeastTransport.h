#pragma once
#include <functional>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "net/socketio/Transport.h"

namespace socketio {

// A WebSocket link through Boost.Beast, plain or TLS by the endpoint, on the io_context's one thread.
class BeastTransport : public Transport {
  public:
    // Asked for the TLS settings only when a link is secure.
    using TlsProvider = std::function<std::shared_ptr<boost::asio::ssl::context>()>;

    BeastTransport(boost::asio::io_context& context, TlsProvider tls);
    ~BeastTransport() override;

    void Open(const Endpoint& endpoint, TransportEvents events) override;
    void Send(std::string text) override;

    class Link;

  private:
    boost::asio::io_context& context_;
    TlsProvider tls_;
    std::shared_ptr<Link> link_;
};

}  // namespace socketio
