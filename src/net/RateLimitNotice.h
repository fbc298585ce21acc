#pragma once

// Tells the player that the server turned a request down because this device sent too many at once (a
// REST answer 429, or "limited" on a realtime channel); trying again a little later works.
namespace RateLimitNotice {

inline constexpr long kTooManyRequests = 429;

void Show();

}  // namespace RateLimitNotice
