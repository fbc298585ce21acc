#pragma once
#include <memory>

// A loopback TCP relay to a target port whose connections can be cut, as a network fault would.
class CuttableRelay {
  public:
    explicit CuttableRelay(int targetPort);
    ~CuttableRelay();
    CuttableRelay(const CuttableRelay&) = delete;
    CuttableRelay& operator=(const CuttableRelay&) = delete;

    int port() const { return _port; }
    // Closes every connection relayed now; new ones are accepted as before.
    void Cut();
    // While held, a new connection is closed as soon as it is accepted, as on a network that is down.
    void Hold(bool held);

  private:
    struct State;
    std::unique_ptr<State> _state;
    int _port = 0;
};
