/*
 * Pins down HtmlColor in both directions: which texts parse to a colour, and how a colour is
 * written back as hex. The last test joins the two by sending byte values from text to float
 * channels and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "avatar/HtmlColor.h"

namespace {

struct ParseCase {
    const char* text;
    std::optional<Color> want;
};

constexpr float B(int byte) {
    return byte / 255.0f;
}

TEST(AvatarColorTest, ParsesTheFourHtmlFormsAndNothingElse) {
    // In the short forms each digit counts twice, so #F80 means FF, 88, 00. Without a fourth
    // channel alpha is 1.
    const ParseCase cases[] = {
        {"#00FF00", Color{0, 1, 0, 1}},
        {"#a0b1c2", Color{B(0xA0), B(0xB1), B(0xC2), 1}},
        {"#F80", Color{1, B(0x88), 0, 1}},
        {"#F804", Color{1, B(0x88), 0, B(0x44)}},
        {"#11223344", Color{B(0x11), B(0x22), B(0x33), B(0x44)}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"00FF00", std::nullopt},
        {"##00FF00", std::nullopt},
        {"#00FF0", std::nullopt},
        {"#00FF000", std::nullopt},
        {"#00FF00FF0", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#00FF00 ", std::nullopt},
        {"#-1FF00", std::nullopt},
        {"red", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = HtmlColor::Parse(c.text);
        // Fatal, because the lines below dereference both optionals once got is known to hold a
        // value.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->r, c.want->r);
        EXPECT_FLOAT_EQ(got->g, c.want->g);
        EXPECT_FLOAT_EQ(got->b, c.want->b);
        EXPECT_FLOAT_EQ(got->a, c.want->a);
    }
}

TEST(AvatarColorTest, WritesSixUpperCaseDigitsWithoutAlpha) {
    EXPECT_EQ(HtmlColor::ToRgbHex(*HtmlColor::Parse("#a0b1c2")), "A0B1C2");
    EXPECT_EQ(HtmlColor::ToRgbHex(*HtmlColor::Parse("#0A0B0C80")), "0A0B0C");
    EXPECT_EQ(HtmlColor::ToRgbHex(*HtmlColor::Parse("#FFF")), "FFFFFF");
    // Every byte survives the trip through floats.
    for (int byte = 0; byte < 256; ++byte) {
        char text[8];
        // The three channels differ, so a swapped pair would show: byte 255 gives #FF007F. Seven
        // characters and the terminator fill the buffer exactly.
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte, 255 - byte, byte / 2);
        EXPECT_EQ("#" + HtmlColor::ToRgbHex(*HtmlColor::Parse(text)), text);
    }
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels outside 0 to 1 are clamped, 2 to FF and -1 to 00, and a NaN is written as 00.
    EXPECT_EQ(HtmlColor::ToRgbHex({2.0f, -1.0f, nan, 1}), "FF0000");
}

}  // namespace
