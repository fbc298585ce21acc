#pragma once
#include <cstdint>
#include <string>

// How the game writes a number for a player: digits grouped in threes with ",". What a language shows
// for them (Persian digits and the Persian thousands separator) is the label's business
// (Localization::ShownDigits); what is sent or stored keeps plain digits.
class NumberFormat {
  public:
    NumberFormat() = delete;
    // Any count or amount: "2,000", "0", "-1,500".
    static std::string Whole(std::int64_t value);
    // The shop's formats "##,#" (gold amounts, skin prices) and "#,##" (pack prices): grouped, and having
    // no zero placeholder, nothing at all for 0.
    static std::string Grouped(std::int64_t value);
};
