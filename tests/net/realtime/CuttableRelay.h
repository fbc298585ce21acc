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

  private:
    struct State;
    std::unique_ptr<State> _state;
    int _port = 0;
};
