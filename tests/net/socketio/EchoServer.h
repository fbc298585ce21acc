#pragma once
#include <string>
#include <vector>

// The Node.js Socket.IO 2.x peer of the integration tests (echo_server.js), run as a child process. It can be
// killed and started again on the same port, and frozen to stand for a server that stopped answering.
class EchoServer {
  public:
    ~EchoServer();
    // Starts node on the given port (0: any free one) and waits until it listens. False with error() set when
    // it did not come up.
    bool Start(const std::vector<std::string>& arguments = {}, int port = 0);
    void Kill();
    void Freeze();
    void Thaw();

    int Port() const { return port_; }
    const std::string& Error() const { return error_; }

  private:
    int pid_ = -1;
    int port_ = 0;
    std::string error_;
};
