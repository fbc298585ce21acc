#pragma once
#include <cstdint>
#include <string>

// Countdown texts of the timed offers.
class UnixTimeStamp {
  public:
    UnixTimeStamp() = delete;
    // Largest unit first: "hh:mm:ss" below one day, "dd:hh:mm:ss" from one day on (86400 reads
    // 01:00:00:00). Every field has at least two digits. A negative count reads as zero.
    static std::string SecondToStringDate(std::int32_t sec);
};
