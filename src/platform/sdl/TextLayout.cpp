/*
 * Splits UTF-8 lines into runs of one direction and one script, picks a font for each, and
 * measures or draws them with SDL_ttf. VisualRuns orders a line's runs for the screen and FontRuns
 * splits them further by glyph coverage. LineWidth and RenderLine both start from FontRuns, so
 * wrapping measures the same pieces that are drawn. Wrap itself cuts text in logical order, and
 * RenderBlock stacks the lines it returns. Fonts come from FontFor, whose cached fonts carry the
 * script and direction of the last run asked for, so a font must be used before the next request
 * changes it.
 */
#include "platform/sdl/TextLayout.h"

#include <fribidi/fribidi.h>

#include <algorithm>

#include "engine/Log.h"

namespace {
// Persian digits such as U+06F5 lie in the first range and so count as Arabic script; ASCII digits
// do not.
bool IsArabicScript(FriBidiChar c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
// Characters that belong to no script of their own and join the run they stand in.
bool IsNeutral(FriBidiChar c, FriBidiCharType type) {
    // The joiners U+200C and U+200D are neutral whatever their type, so they cannot start a new
    // script in the middle of a word.
    return c == 0x200C || c == 0x200D || !(FRIBIDI_IS_LETTER(type) || FRIBIDI_IS_NUMBER(type));
}

std::u32string Decode(const std::string& utf8) {
    // A code point takes at least one byte, so the byte count is room enough. The call returns the
    // real count and the string is cut to it: "é" is two bytes but one element.
    std::u32string out(utf8.size() + 1, U'\0');
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()),
                                                   reinterpret_cast<FriBidiChar*>(out.data()));
    out.resize(static_cast<size_t>(std::max<FriBidiStrIndex>(n, 0)));
    return out;
}

std::string Encode(const std::u32string& text) {
    // UTF-8 needs at most four bytes for a code point; the extra byte leaves room for a
    // terminating zero.
    std::string out(text.size() * 4 + 1, '\0');
    FriBidiStrIndex n =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, reinterpret_cast<const FriBidiChar*>(text.data()),
                                   static_cast<FriBidiStrIndex>(text.size()), out.data());
    out.resize(static_cast<size_t>(std::max<FriBidiStrIndex>(n, 0)));
    return out;
}

// The three arrays run in parallel, indexed by code point and not by byte. The direction starts as
// neutral, which lets FriBidi derive it from the text and write the result back.
struct Levels {
    std::u32string text;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    FriBidiParType direction = FRIBIDI_PAR_ON;
};

Levels Analyse(const std::string& line) {
    Levels l;
    l.text = Decode(line);
    auto n = static_cast<FriBidiStrIndex>(l.text.size());
    l.types.resize(l.text.size());
    l.levels.resize(l.text.size());
    if (n == 0) return l;
    std::vector<FriBidiBracketType> brackets(l.text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(l.text.data());
    fribidi_get_bidi_types(chars, n, l.types.data());
    // Bracket types are worked out from the bidi types, so this must follow the call above. The
    // level call returns zero on failure; level 0 everywhere then makes the line plain left to
    // right.
    fribidi_get_bracket_types(chars, n, l.types.data(), brackets.data());
    if (!fribidi_get_par_embedding_levels_ex(l.types.data(), brackets.data(), n, &l.direction,
                                             l.levels.data()))
        std::fill(l.levels.begin(), l.levels.end(), FriBidiLevel{0});
    return l;
}
}  // namespace

bool TextLayout::IsRightToLeft(const std::string& line) {
    Levels l = Analyse(line);
    return !l.text.empty() && FRIBIDI_IS_RTL(l.direction);
}

std::vector<TextRun> TextLayout::VisualRuns(const std::string& line) {
    Levels l = Analyse(line);
    struct Piece {
        std::u32string text;
        FriBidiLevel level;
        int script;  // -1 not yet known, 0 other, 1 Arabic
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < l.text.size(); ++i) {
        FriBidiChar c = l.text[i];
        // Direction marks have done their work in the levels; there is nothing of them to shape.
        if (c == 0x200E || c == 0x200F) continue;
        FriBidiLevel level = l.levels[i];
        int script = IsNeutral(c, l.types[i]) ? -1 : (IsArabicScript(c) ? 1 : 0);
        // A character joins the last piece when the levels match and the scripts do not conflict.
        // In "abc ۵", all at level 0, the space joins "abc" and the digit opens a second piece.
        if (!pieces.empty() && pieces.back().level == level &&
            (script < 0 || pieces.back().script < 0 || pieces.back().script == script)) {
            // A piece opened by a neutral takes the script of its first letter or digit. One that
            // holds only neutrals stays at -1 and ends up with the Latin face.
            if (pieces.back().script < 0) pieces.back().script = script;
            pieces.back().text += static_cast<char32_t>(c);
        } else {
            pieces.push_back({std::u32string(1, static_cast<char32_t>(c)), level, script});
        }
    }
    // Visual order: from the highest level down to the lowest odd one, reverse every stretch of pieces
    // at that level or above.
    int highest = 0, lowestOdd = 127;
    for (auto& p : pieces) {
        highest = std::max<int>(highest, p.level);
        if (p.level % 2) lowestOdd = std::min<int>(lowestOdd, p.level);
    }
    // Levels 0 1 2 1 for pieces A B C D: level 2 reverses C alone, then level 1 reverses B C D,
    // giving A D C B. With no odd level, lowestOdd stays 127 and nothing moves.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level) ++j;
            std::reverse(pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
            i = j;
        }
    }
    std::vector<TextRun> runs;
    runs.reserve(pieces.size());
    for (auto& p : pieces) runs.push_back({Encode(p.text), p.level % 2 == 1, p.script == 1});
    return runs;
}

TextLayout::TextLayout(FontFiles files) : files_(std::move(files)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("text: TTF_Init failed: ") + TTF_GetError());
        return;
    }
    // This checks only that both names are set. The fonts are opened on first use in FontFor, so a
    // file that cannot be opened shows up there.
    ok_ = !files_.arabic.empty() && !files_.latin.empty();
}

// A failed open is cached as null, hence the check. SDL_ttf must still be initialised when this
// runs.
TextLayout::~TextLayout() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* TextLayout::FontFor(const TextRun& run, int pixelSize) {
    // Clamping comes before the key is made, so sizes 2 and 4 share one cached font.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(run.arabic, pixelSize);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        const std::string& file = run.arabic ? files_.arabic : files_.latin;
        TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font) Log::Error("text: cannot open " + file + ": " + TTF_GetError());
        // Null is stored as well, so a font that fails to open is logged once for its face and
        // size and not tried again for every run.
        it = fonts_.emplace(key, font).first;
    }
    TTF_Font* font = it->second;
    if (!font) return nullptr;
    // Direction is not part of the key: one font serves both directions, so script and direction
    // are set again on every call, cached or not.
    TTF_SetFontScriptName(font, run.arabic ? "Arab" : "Latn");
    TTF_SetFontDirection(font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    return font;
}

int TextLayout::RunWidth(const TextRun& run, int pixelSize) {
    TTF_Font* font = FontFor(run, pixelSize);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, run.text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<TextRun> TextLayout::FontRuns(const std::string& line) {
    std::vector<TextRun> out;
    for (auto& run : VisualRuns(line)) {
        // The font is opened here only to ask which characters it has, so one fixed size will do
        // and the split does not depend on the drawing size. Without a font the run passes through
        // whole.
        TTF_Font* font = run.arabic ? FontFor(run, 32) : nullptr;
        if (!font) {
            out.push_back(run);
            continue;
        }
        std::vector<TextRun> pieces;
        std::u32string piece;
        bool pieceArabic = true;
        auto flush = [&] {
            if (!piece.empty()) pieces.push_back({Encode(piece), run.rtl, pieceArabic});
            piece.clear();
        };
        for (char32_t c : Decode(run.text)) {
            // Joiners count as provided so that they stay with the letters around them, whose
            // shapes they affect.
            bool provided = c == 0x200C || c == 0x200D || TTF_GlyphIsProvided32(font, c);
            // The flush must come before pieceArabic changes, because it labels the finished piece
            // with the old value. On an empty piece it does nothing.
            if (provided != pieceArabic) flush();
            pieceArabic = provided;
            piece += c;
        }
        // The last piece has no change of face after it to flush it. A right-to-left run of a word
        // and then "…" gives the pieces word, "…", which are reversed so that "…" stands on the
        // left.
        flush();
        // Pieces of a right-to-left run are laid out from its right end.
        if (run.rtl) std::reverse(pieces.begin(), pieces.end());
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

int TextLayout::LineWidth(const std::string& line, int pixelSize) {
    int width = 0;
    for (auto& run : FontRuns(line)) width += RunWidth(run, pixelSize);
    return width;
}

// Takes the taller of the two faces whatever the text holds, so every line of a block gets the
// same slot. Zero when neither font opens.
int TextLayout::LineHeight(int pixelSize) {
    int height = 0;
    for (bool arabic : {true, false}) {
        TTF_Font* font = FontFor({"", false, arabic}, pixelSize);
        if (font) height = std::max(height, TTF_FontHeight(font));
    }
    return height;
}

float TextLayout::BaselineBelowMiddle(const std::string& line, int pixelSize) {
    std::vector<TextRun> runs = line.empty() ? std::vector<TextRun>{} : FontRuns(line);
    if (runs.empty()) runs = {{"", false, true}, {"", false, false}};
    // RenderLine puts the baseline at the largest ascent of its runs; RenderBlock puts the line at the
    // top of a slot LineHeight high.
    int ascent = 0;
    for (const auto& run : runs)
        if (TTF_Font* font = FontFor(run, pixelSize)) ascent = std::max(ascent, TTF_FontAscent(font));
    // With an ascent of 30 and a line height of 40, the baseline lies 30 - 20 = 10 pixels below
    // the middle.
    return ascent - LineHeight(pixelSize) / 2.0f;
}

std::vector<std::string> TextLayout::Wrap(const std::string& text, int pixelSize, int maxWidth) {
    // A leading direction mark gives the whole text its direction, so every line it breaks into gets it.
    for (const char* mark : {"\u200E", "\u200F"}) {
        if (!text.starts_with(mark)) continue;
        // Either mark takes three bytes in UTF-8, hence the 3. The rest is wrapped without it.
        std::vector<std::string> lines = Wrap(text.substr(3), pixelSize, maxWidth);
        for (auto& line : lines) line = mark + line;
        return lines;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes the end of the text, so "a\n" gives "a" and an empty line, and empty text
    // gives one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth <= 0 || LineWidth(paragraph, pixelSize) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            // Greedy, word by word in logical order; each line is reordered on its own when drawn.
            std::string current;
            size_t pos = 0;
            while (pos < paragraph.size()) {
                size_t space = paragraph.find(' ', pos);
                std::string word =
                    paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
                pos = space == std::string::npos ? paragraph.size() : space + 1;
                std::string candidate = current.empty() ? word : current + " " + word;
                // With a limit of 100, if "aa bb" is 70 wide and "aa bb cc" 105, "aa bb" is pushed
                // and "cc" starts the next line. A single word wider than the limit is never
                // split: it gets a line of its own and overflows.
                if (!current.empty() && LineWidth(candidate, pixelSize) > maxWidth) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
            }
            lines.push_back(current);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

SDL_Surface* TextLayout::RenderLine(const std::string& line, int pixelSize) {
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, descent = 0;
    for (auto& run : FontRuns(line)) {
        TTF_Font* font = FontFor(run, pixelSize);
        if (!font) continue;
        ascent = std::max(ascent, TTF_FontAscent(font));
        // SDL_ttf gives the descent as a negative number below the baseline, so it is negated
        // before it is added to the height.
        descent = std::max(descent, -TTF_FontDescent(font));
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        pieces.push_back({s, TTF_FontAscent(font)});
        width += s->w;
    }
    SDL_Surface* out = nullptr;
    if (width > 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(ascent + descent, 1), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
        if (out) SDL_FillRect(out, nullptr, 0);
    }
    int x = 0;
    // This loop also runs when there is no output surface, because it frees the pieces. Each is
    // lowered to the shared baseline: with ascents of 30 and 24, the second starts at y = 6.
    for (auto& p : pieces) {
        if (out) {
            // Runs never overlap, so copying (not blending) keeps each run's coverage as it is.
            SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, ascent - p.ascent, p.surface->w, p.surface->h};
            SDL_BlitSurface(p.surface, nullptr, out, &dst);
        }
        x += p.surface->w;
        SDL_FreeSurface(p.surface);
    }
    return out;
}

std::string TextLayout::CutAtCharacter(const std::string& text, size_t maxBytes) {
    // Past this check text[cut] is in range. For "aé", three bytes, and a limit of 2, byte 2 is a
    // continuation byte, so the cut steps back to 1 and "a" is returned.
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // Never inside a character: step back over UTF-8 continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

SDL_Surface* TextLayout::RenderBlock(const std::string& text, int pixelSize, int maxWidth, Align align) {
    std::vector<std::string> lines = Wrap(CutAtCharacter(text, kMaxBlockBytes), pixelSize, maxWidth);
    int lineHeight = LineHeight(pixelSize);
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (auto& line : lines) {
        // Null results are kept so that the index still gives the line's slot: an empty line
        // leaves a gap of one line height.
        rendered.push_back(RenderLine(line, pixelSize));
        if (rendered.back()) width = std::max(width, rendered.back()->w);
    }
    SDL_Surface* out = nullptr;
    if (width > 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, width, lineHeight * static_cast<int>(lines.size()), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
        if (out) SDL_FillRect(out, nullptr, 0);
    }
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        if (out) {
            // The width is that of the widest line, so x is never negative. A line of 120 in a
            // block of 200 starts at 40 when centred and at 80 when right-aligned.
            int x = align == Align::Left ? 0 : align == Align::Right ? width - s->w : (width - s->w) / 2;
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, static_cast<int>(i) * lineHeight, s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &dst);
        }
        SDL_FreeSurface(s);
    }
    return out;
}
