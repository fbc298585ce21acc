#pragma once
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "net/socketio/Transport.h"

namespace socketio {

// A WebSocket link through Boost.Beast, plain or TLS by the endpoint, on the io_context's one thread.
class BeastTransport : public Transport {
  public:
    BeastTransport(boost::asio::io_context& context, std::shared_ptr<boost::asio::ssl::context> tls);
    ~BeastTransport() override;

    void Open(const Endpoint& endpoint, TransportEvents events) override;
    void Send(std::string text) override;

    class Link;

  private:
    boost::asio::io_context& context_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    std::shared_ptr<Link> link_;
};

}  // namespace socketio
