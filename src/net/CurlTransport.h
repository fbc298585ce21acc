#pragma once
// HTTP transfers through libcurl's multi interface, driven on the calling (main) thread by Poll.
// The curl types stay in the .cpp, so including this header pulls in no curl header.
#include <memory>

#include "net/HttpTransport.h"

class CurlTransport final : public HttpTransport {
  public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start(HttpRequest request, Completion done) override;
    void Poll(std::chrono::milliseconds maxWait) override;
    std::size_t InFlight() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
