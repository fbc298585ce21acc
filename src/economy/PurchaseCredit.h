#pragma once
#include <functional>
#include <string>

// Hands market tokens to the game server without ever losing one: a token is stored before it is sent
// and forgotten only when the server credited it (200) or refused it for good (4xx). Any other outcome
// (no network, a server error, the game closed meanwhile) keeps it for the next sign-in. The server
// credits a token once and answers a repeat with 200, so sending one again is always safe.
class PurchaseCredit {
  public:
    PurchaseCredit() = delete;
    // onCredited runs when the server answers 200.
    static void Credit(const std::string& sku, const std::string& token, std::function<void()> onCredited);
    // Sends every stored token again, one after another, then runs onDone whatever the answers were.
    static void ResendPending(std::function<void()> onDone);
};
