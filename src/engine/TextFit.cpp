#include "engine/TextFit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kEllipsis = "…";
constexpr const char* kZeroWidthNonJoiner = "\u200C";

FittedText Lay(TextMeasure& measure, const std::string& text, int pixelSize, int wrapWidth) {
    FittedText f{text, pixelSize, wrapWidth, 0, 0};
    auto lines = measure.Wrap(text, pixelSize, wrapWidth);
    for (const auto& line : lines)
        f.width = std::max(f.width, static_cast<float>(measure.LineWidth(line, pixelSize)));
    f.height = static_cast<float>(measure.LineHeight(pixelSize) * static_cast<int>(lines.size()));
    return f;
}

bool Fits(const FittedText& f, Vector2 box) {
    return (box.x < 1 || f.width <= box.x) && (box.y < 1 || f.height <= box.y);
}

// The byte offsets where the characters (code points) of text start, and its end.
std::vector<size_t> CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The first characters of text, without the spaces and joiner controls they would end in, and "…".
std::string Cut(const std::string& text, size_t bytes) {
    std::string start = text.substr(0, bytes);
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        if (!start.empty() && start.back() == ' ') {
            start.pop_back();
            trimmed = true;
        } else if (start.ends_with(kZeroWidthNonJoiner)) {
            start.resize(start.size() - std::char_traits<char>::length(kZeroWidthNonJoiner));
            trimmed = true;
        }
    }
    return start + kEllipsis;
}

// One line at its smallest size, cut to the longest start that fits the box's width with "…".
FittedText Elide(TextMeasure& measure, const std::string& line, int pixelSize, float width) {
    const std::vector<size_t> starts = CharacterStarts(line);
    FittedText best = Lay(measure, kEllipsis, pixelSize, 0);
    // Widths grow with the characters kept: the longest start that fits is found by halving.
    size_t low = 1, high = starts.size() - 2;
    while (low <= high) {
        const size_t mid = (low + high) / 2;
        FittedText f = Lay(measure, Cut(line, starts[mid]), pixelSize, 0);
        if (f.width <= width) {
            best = std::move(f);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return best;
}
}  // namespace

FittedText FitText(TextMeasure& measure, const std::string& text, float pixelSize, float minPixelSize,
                   Vector2 box, bool elide) {
    const int px = std::max(static_cast<int>(std::lround(pixelSize)), 1);
    std::string shown = text;
    if (elide)
        std::replace_if(
            shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const int wrapWidth = !elide && box.x >= 1 ? static_cast<int>(box.x) : 0;
    FittedText f = Lay(measure, shown, px, wrapWidth);
    if (Fits(f, box)) return f;
    float fit = 1;
    if (box.x >= 1 && f.width > box.x) fit = std::min(fit, box.x / f.width);
    if (box.y >= 1 && f.height > box.y) fit = std::min(fit, box.y / f.height);
    const float least = std::clamp(minPixelSize / static_cast<float>(px), 0.0f, 1.0f);
    int size = std::max(static_cast<int>(static_cast<float>(px) * std::max(fit, least)), 1);
    f = Lay(measure, shown, size, wrapWidth);
    if (!elide) return f;
    // Glyphs do not scale exactly with the size: a pixel or two smaller may still be needed.
    const int smallest = std::clamp(static_cast<int>(minPixelSize), 1, px);
    while (!Fits(f, box) && size > smallest) f = Lay(measure, shown, --size, 0);
    if (box.x < 1 || f.width <= box.x) return f;
    return Elide(measure, shown, size, box.x);
}
