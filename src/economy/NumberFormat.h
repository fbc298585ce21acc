#pragma once
#include <cstdint>
#include <string>

// The shop's number formats "##,#" (gold amounts, skin prices) and "#,##" (pack prices): both group the
// digits in threes with "," and, having no zero placeholder, write nothing at all for 0.
class NumberFormat {
  public:
    NumberFormat() = delete;
    static std::string Grouped(std::int64_t value);
};
