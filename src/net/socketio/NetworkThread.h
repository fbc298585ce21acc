#pragma once
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace socketio {

// The one thread that runs every Socket.IO connection of the process. Started on first use, stopped and
// joined at exit.
class NetworkThread {
  public:
    static NetworkThread& Instance();
    boost::asio::io_context& Context() { return context_; }

  private:
    NetworkThread();
    ~NetworkThread();

    boost::asio::io_context context_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

}  // namespace socketio
