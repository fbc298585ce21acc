#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

// Colours written as HTML colour texts ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA").
namespace HtmlColor {

// The colour of an HTML colour text; alpha is 1 when the text has none. Anything else gives nothing.
std::optional<Color> Parse(std::string_view text);
// Six upper-case hexadecimal digits RRGGBB, no "#"; alpha is dropped and channels are clamped to 0..1.
std::string ToRgbHex(Color color);

}  // namespace HtmlColor
