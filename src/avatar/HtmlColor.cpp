/*
 * Converts between HTML colour texts and colours with float channels from 0 to 1. Parse checks the
 * length and every digit before it computes a channel, so a bad text never gives a partial colour.
 * ToRgbHex goes the other way and rounds, so the RGB digits of a parsed six-digit colour come back
 * unchanged.
 */
#include "avatar/HtmlColor.h"

#include <algorithm>
#include <cmath>

namespace HtmlColor {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Parse(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    std::string_view digits = text.substr(1);
    size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    int values[8] = {};
    for (size_t i = 0; i < n; ++i)
        if ((values[i] = HexDigit(digits[i])) < 0) return std::nullopt;
    // Short forms repeat each digit: "#F80" is "#FF8800".
    bool shortForm = n <= 4;
    size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1 and keeps that value when the text has only three channels.
    float out[4] = {1, 1, 1, 1};
    for (size_t c = 0; c < channels; ++c) {
        // A repeated digit d is 16 * d + d, hence 17: the 8 in "#F80" gives 136, the same as "88".
        int byte = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];
        out[c] = static_cast<float>(byte) / 255.0f;
    }
    return Color{out[0], out[1], out[2], out[3]};
}

std::string ToRgbHex(Color color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (float channel : {color.r, color.g, color.b}) {
        // NaN is caught first because clamp would let it through, and rounding it gives no usable
        // digit index. After the clamp the byte stays within 0..255; 0.5 becomes 128, written
        // "80".
        float v = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
        int byte = static_cast<int>(std::lround(v * 255.0f));
        out += kDigits[byte / 16];
        out += kDigits[byte % 16];
    }
    return out;
}

}  // namespace HtmlColor
