#pragma once
#include <string>

// How the menus read an offer's countdown (seconds from the server, counted down by TimeManager). A value
// above zero is still waiting; anything else, not-a-number included, shows the offer as available. Values
// beyond MaxSeconds are shown as MaxSeconds so that a wild server value cannot overflow the display.
namespace OfferCountdown {
constexpr float MaxSeconds = 999.f * 86400.f;

bool Waiting(float seconds);
// The countdown text of a waiting value, truncated toward zero to whole seconds.
std::string Text(float seconds);
}  // namespace OfferCountdown
