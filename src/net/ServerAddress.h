#pragma once
#include <optional>
#include <string>

struct Settings;

// A game server named by one base address (play across a LAN): the REST API at the base, the other
// addresses where the defaults lay them out relative to their own REST address.
class ServerAddress {
  public:
    // An http or https address with a host and at most a path; anything else gives nothing and an error.
    static std::optional<ServerAddress> Parse(const std::string& text, std::string& error);

    // serverUri becomes the base. Every other address the settings put on the REST server's host
    // (the two channels, the gateway and its result page) moves to the base's host and scheme, keeping
    // its port's distance from the REST port and its own path.
    void Apply(Settings& settings) const;

    const std::string& base() const { return base_; }

  private:
    std::string base_;
    std::string scheme_;
    std::string host_;
    long port_ = 0;
};
