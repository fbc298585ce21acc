#include "platform/sdl/TextLayout.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/FontLocator.h"

namespace {
struct RunCase {
    const char* text;
    std::vector<TextRun> visual;  // left to right on screen
};

// Persian text with Latin words, European and Persian digits, and brackets that must be mirrored.
const RunCase kRunCases[] = {
    {"سلام 123 دنیا", {{" دنیا", true, true}, {"123", false, false}, {"سلام ", true, true}}},
    {"Level 5", {{"Level 5", false, false}}},
    {"abc سلام def", {{"abc ", false, false}, {"سلام", true, true}, {" def", false, false}}},
    {"۱۰ دیوار", {{" دیوار", true, true}, {"۱۰", false, true}}},
    // Brackets keep their code points; shaping a right-to-left run mirrors them.
    {"سلام (abc)", {{")", true, false}, {"abc", false, false}, {"سلام (", true, true}}},
    // A leading right-to-left mark makes a sentence that begins with a Latin name read right to left: the
    // name stands at the right and the full stop at the left end; the mark itself is not drawn.
    {"\u200FSara دوست شد.", {{" دوست شد.", true, true}, {"Sara", false, false}}},
    {"Sara دوست شد.", {{"Sara ", false, false}, {"دوست شد", true, true}, {".", false, false}}},
    {"\u200Eسارا joined.", {{"سارا", true, true}, {" joined.", false, false}}},
    {"", {}},
};

TEST(FrontEndTextLayout, SplitsMixedLinesIntoRunsInVisualOrder) {
    for (const auto& c : kRunCases) EXPECT_EQ(TextLayout::VisualRuns(c.text), c.visual) << c.text;
}

TEST(FrontEndTextLayout, ParagraphDirectionFollowsTheFirstStrongLetter) {
    EXPECT_TRUE(TextLayout::IsRightToLeft("۱۲ سکه"));
    EXPECT_TRUE(TextLayout::IsRightToLeft("سکه gold"));
    EXPECT_FALSE(TextLayout::IsRightToLeft("gold سکه"));
    EXPECT_FALSE(TextLayout::IsRightToLeft("123"));
    EXPECT_TRUE(TextLayout::IsRightToLeft("\u200FSara gold"));
    EXPECT_FALSE(TextLayout::IsRightToLeft("\u200Eسکه"));
}

class FrontEndTextShaping : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        files_ = FontLocator::Find();
        layout_ = std::make_unique<TextLayout>(files_);
    }
    static void TearDownTestSuite() {
        layout_.reset();
        TTF_Quit();
    }

    struct Ink {
        int left, right, top, bottom;
    };
    // Columns holding ink, grouped into clusters separated by empty columns.
    static std::vector<Ink> Clusters(SDL_Surface* s) {
        std::vector<Ink> out;
        SDL_LockSurface(s);
        bool inside = false;
        for (int x = 0; x < s->w; ++x) {
            int top = -1, bottom = -1;
            for (int y = 0; y < s->h; ++y) {
                auto px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
                if ((px >> 24) > 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
            if (top >= 0) {
                if (!inside) out.push_back({x, x, top, bottom});
                out.back().right = x;
                out.back().top = std::min(out.back().top, top);
                out.back().bottom = std::max(out.back().bottom, bottom);
            }
            inside = top >= 0;
        }
        SDL_UnlockSurface(s);
        return out;
    }

    static inline FontFiles files_;
    static inline std::unique_ptr<TextLayout> layout_;
};

TEST_F(FrontEndTextShaping, FindsAPersianFont) {
    ASSERT_TRUE(layout_->ok());
    EXPECT_NE(files_.arabic.find("Arabic"), std::string::npos) << files_.arabic;
}

TEST_F(FrontEndTextShaping, JoinsPersianLettersIntoConnectedForms) {
    // The same letters kept apart by zero-width non-joiners show their isolated forms, which are wider;
    // unshaped text would measure the same both ways.
    const int joined = layout_->LineWidth("سلام", 60);
    const int isolated = layout_->LineWidth("س\u200cل\u200cا\u200cم", 60);
    ASSERT_GT(joined, 0);
    EXPECT_LT(joined, isolated * 0.85) << "joined " << joined << " isolated " << isolated;

    // A joined word is drawn as one connected stroke: "سلام" has fewer separate ink clusters than its
    // isolated letters.
    SDL_Surface* word = layout_->RenderLine("سلم", 60);
    SDL_Surface* apart = layout_->RenderLine("س\u200cل\u200cم", 60);
    ASSERT_TRUE(word && apart);
    EXPECT_LT(Clusters(word).size(), Clusters(apart).size());
    SDL_FreeSurface(word);
    SDL_FreeSurface(apart);
}

TEST_F(FrontEndTextShaping, DrawsPersianRightToLeftWithLatinDigitsOnTheLeft) {
    // Logical order: alef, beh, space, "12". On screen, right to left: alef (a tall narrow stroke) at the
    // right end, beh to its left, then the digits at the left end, in their own left-to-right order.
    SDL_Surface* line = layout_->RenderLine("اب 12", 60);
    ASSERT_TRUE(line);
    auto ink = Clusters(line);
    SDL_Surface* one = layout_->RenderLine("1", 60);
    ASSERT_TRUE(one);
    auto oneInk = Clusters(one);
    ASSERT_GE(ink.size(), 4u);
    ASSERT_EQ(oneInk.size(), 1u);

    const Ink& alef = ink.back();
    EXPECT_GT(alef.bottom - alef.top, 3 * (alef.right - alef.left + 1)) << "the rightmost glyph is not alef";
    EXPECT_NEAR(ink.front().right - ink.front().left, oneInk[0].right - oneInk[0].left, 2)
        << "the leftmost glyph is not the digit 1";
    SDL_FreeSurface(line);
    SDL_FreeSurface(one);
}

TEST_F(FrontEndTextShaping, EveryCharacterIsDrawnWithAFaceThatHasIt) {
    TTF_Font* arabic = TTF_OpenFont(files_.arabic.c_str(), 32);
    TTF_Font* latin = TTF_OpenFont(files_.latin.c_str(), 32);
    ASSERT_TRUE(arabic && latin);
    for (const char* line :
         {"کد دوست (مثلاً #1234)", "بگذار فکر کنم…", "سطح 12 - «عالی»", "Level ۱۲ (gold)"}) {
        auto runs = layout_->FontRuns(line);
        std::string all;
        for (const auto& run : runs) {
            all += run.text;
            // Decode the run and ask its face for each character.
            std::u32string text;
            for (size_t i = 0; i < run.text.size();) {
                unsigned char c = run.text[i];
                int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
                for (int k = 1; k < n; ++k) cp = (cp << 6) | (run.text[i + k] & 0x3F);
                text += cp;
                i += n;
            }
            for (char32_t cp : text) {
                if (cp != 0x200C && cp != 0x200D) {
                    EXPECT_TRUE(TTF_GlyphIsProvided32(run.arabic ? arabic : latin, cp))
                        << line << ": U+" << std::hex << static_cast<int>(cp);
                }
            }
        }
        EXPECT_EQ(all.size(), std::string(line).size()) << line;
    }
    TTF_CloseFont(arabic);
    TTF_CloseFont(latin);
}

TEST_F(FrontEndTextShaping, BracketsAroundPersianOpenTowardsTheirText) {
    // "(ب)" right to left: the left end is the closing bracket, drawn as "(": in its middle row the ink
    // lies further left than in its top row. Mirrored twice (or not at all) it would be the other way.
    SDL_Surface* line = layout_->RenderLine("(ب)", 80);
    ASSERT_TRUE(line);
    auto ink = Clusters(line);
    ASSERT_GE(ink.size(), 3u);
    const Ink& left = ink.front();
    auto firstInk = [&](int y) {
        SDL_LockSurface(line);
        int found = -1;
        for (int x = left.left; x <= left.right && found < 0; ++x)
            if ((reinterpret_cast<Uint32*>(static_cast<Uint8*>(line->pixels) + y * line->pitch)[x] >> 24) >
                128)
                found = x;
        SDL_UnlockSurface(line);
        return found;
    };
    int top = firstInk(left.top + 2), middle = firstInk((left.top + left.bottom) / 2);
    ASSERT_GE(top, 0);
    ASSERT_GE(middle, 0);
    EXPECT_LT(middle, top);
    SDL_FreeSurface(line);
}

TEST_F(FrontEndTextShaping, WrapsBetweenWordsToFitTheWidth) {
    const std::string text = "بازی با دوستان خیلی خوش می‌گذرد";
    const int px = 40;
    const int full = layout_->LineWidth(text, px);
    auto lines = layout_->Wrap(text, px, full / 2 + 10);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (auto& l : lines) {
        EXPECT_LE(layout_->LineWidth(l, px), full / 2 + 10) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(layout_->Wrap("یک\nدو", px, 0), (std::vector<std::string>{"یک", "دو"}));
    // The mark that gives a sentence its direction leads each of its lines.
    for (const auto& line : layout_->Wrap("\u200FSara " + text, px, full / 2 + 10))
        EXPECT_TRUE(line.starts_with("\u200F")) << line;
    EXPECT_EQ(layout_->LineWidth("\u200F" + text, px), full) << "a mark takes no room";
}

// The widest names a player may choose, cut to a name plate: the "…" stands where each name reads on, at
// the right of a Latin name and at the left of a Persian one, and the cut name fits.
TEST_F(FrontEndTextShaping, ACutNameEndsWithTheEllipsisOnTheSideItReadsTowards) {
    struct Case {
        std::string letter;
        bool ellipsisLeft;
    };
    for (const Case& c : {Case{"W", false}, Case{"ض", true}}) {
        SCOPED_TRACE(c.letter);
        std::string name;
        for (int i = 0; i < 32; ++i) name += c.letter;
        const FittedText f = FitText(*layout_, name, 40, 20, {400, 80}, true);
        EXPECT_EQ(f.pixelSize, 20);
        EXPECT_TRUE(f.text.ends_with("…") && f.text.size() < name.size()) << f.text;
        EXPECT_LE(layout_->LineWidth(f.text, f.pixelSize), 400);
        // Pieces left to right on screen; the Persian face lacks "…", so it is a piece of its own there.
        const auto runs = layout_->FontRuns(f.text);
        ASSERT_FALSE(runs.empty());
        if (c.ellipsisLeft)
            EXPECT_EQ(runs.front().text, "…");
        else
            EXPECT_TRUE(runs.back().text.ends_with("…") && !runs.back().rtl);
    }
}
}  // namespace

// Names and texts come from the server: broken UTF-8, control bytes and very long lines draw or fail
// cleanly, and a huge text is drawn no larger than its first part.
TEST_F(FrontEndTextShaping, BrokenOrHugeTextDrawsOrFailsCleanly) {
    const std::string cases[] = {
        std::string("\xff\xfe\xc3", 3),
        std::string("a\0b", 3),
        "\xd8\xb3\xd9",  // a Persian letter cut in the middle
        "\u202e\u202e\u202dabc\u2067",
        std::string(5000, 'W'),
    };
    for (const auto& text : cases) {
        SDL_FreeSurface(layout_->RenderLine(text, 60));
        SDL_FreeSurface(layout_->RenderBlock(text, 60, 900, TextLayout::Align::Center));
        EXPECT_GE(layout_->LineWidth(text, 60), 0);
    }

    std::string huge;
    while (huge.size() < 200000) huge += "سلام ";
    SDL_Surface* all = layout_->RenderBlock(huge, 40, 900, TextLayout::Align::Right);
    SDL_Surface* start = layout_->RenderBlock(TextLayout::CutAtCharacter(huge, TextLayout::kMaxBlockBytes),
                                              40, 900, TextLayout::Align::Right);
    ASSERT_TRUE(all && start);
    EXPECT_EQ(all->w, start->w);
    EXPECT_EQ(all->h, start->h);
    SDL_FreeSurface(all);
    SDL_FreeSurface(start);

    EXPECT_EQ(TextLayout::CutAtCharacter("سلام", 3), "س");  // two bytes a letter: never half of one
    EXPECT_EQ(TextLayout::CutAtCharacter("abc", 5), "abc");
}
