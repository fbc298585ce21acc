#pragma once
// A font for layout tests whose every character (code point) is half the pixel size wide and whose lines
// are the pixel size high, with the pictures named in `pictures`.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/DrawingMetrics.h"

class HalfWidthFont : public DrawingMetrics {
  public:
    bool Ready() override { return true; }
    std::vector<std::string> Wrap(const std::string& text, int px, int maxWidth) override {
        std::vector<std::string> lines{""};
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t space = std::min(text.find(' ', pos), text.size());
            std::string word = text.substr(pos, space - pos);
            std::string joined = lines.back().empty() ? word : lines.back() + " " + word;
            if (!lines.back().empty() && maxWidth > 0 && LineWidth(joined, px) > maxWidth)
                lines.push_back(word);
            else
                lines.back() = joined;
            pos = space + 1;
        }
        return lines;
    }
    int LineWidth(const std::string& line, int px) override {
        int characters = 0;
        for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
        return characters * px / 2;
    }
    int LineHeight(int px) override { return px; }
    bool HasPicture(const std::string& name) override { return pictures.count(name) > 0; }
    std::set<std::string> pictures{"Panel", "Button"};
};
