/*
 * Builds the digits of a signed 64-bit number by hand; Grouped does the work and Whole only adds
 * the "0" that Grouped leaves out.
 */
#include "engine/NumberFormat.h"

std::string NumberFormat::Whole(std::int64_t value) {
    return value == 0 ? "0" : Grouped(value);
}

std::string NumberFormat::Grouped(std::int64_t value) {
    if (value == 0) return "";
    // Through unsigned so that the most negative value has a magnitude too.
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string reversed;
    // Digits come lowest first: -1500 collects "005,1-", which is read backwards as "-1,500".
    for (int digits = 0; magnitude > 0; ++digits, magnitude /= 10) {
        if (digits > 0 && digits % 3 == 0) reversed.push_back(',');
        reversed.push_back(static_cast<char>('0' + magnitude % 10));
    }
    if (negative) reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}
