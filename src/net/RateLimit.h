#pragma once

// The server turns a request down when this device sent too many at once: a REST answer 429, or
// "limited" on a realtime channel. The network layer logs it and reports it to its owner (the
// onRateLimited callbacks); trying again a little later works.
namespace RateLimit {

inline constexpr long kTooManyRequests = 429;

// The warning line every refusal leaves in the log.
void Log();

}  // namespace RateLimit
