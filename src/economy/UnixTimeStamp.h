#pragma once
#include <cstdint>
#include <string>

// Countdown texts of the timed offers.
class UnixTimeStamp {
  public:
    UnixTimeStamp() = delete;
    // Smallest unit first: "ss:mm:hh" below one day, "ss:mm:hh:dd" from one day on (86400 reads
    // 00:00:00:01). Every field has at least two digits. A negative count reads as zero.
    static std::string SecondToStringDate(std::int32_t sec);
};
