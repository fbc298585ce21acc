#pragma once
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/TextFit.h"
#include "platform/sdl/FontLocator.h"

// A piece of one line that is shaped in one go: one bidi level and one script. The text is in logical
// order; HarfBuzz (through SDL_ttf) puts its glyphs in visual order.
struct TextRun {
    std::string text;
    bool rtl = false;     // odd bidi level
    bool arabic = false;  // holds Arabic-script letters: shaped with the Persian face and the "Arab" script
    bool operator==(const TextRun&) const = default;
};

// Lays out and draws text that mixes Persian, Latin and digits. FriBidi splits each line into runs and
// orders them visually; each run is shaped in its own direction by SDL_ttf's HarfBuzz. Text is drawn in
// white so one picture serves every colour (tint it when drawing). Needs no window, only TTF_Init.
class TextLayout : public TextMeasure {
  public:
    enum class Align { Left, Center, Right };

    // The runs of one line (no line breaks), left to right on screen. The paragraph direction comes from
    // the first strong letter (right to left for Persian; left to right when there is none), which may
    // be a direction mark; the marks themselves are left out of the runs.
    static std::vector<TextRun> VisualRuns(const std::string& line);
    // Whether a line's paragraph direction is right to left.
    static bool IsRightToLeft(const std::string& line);

    explicit TextLayout(FontFiles files);
    ~TextLayout() override;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    bool ok() const { return ok_; }
    const FontFiles& files() const { return files_; }

    // The pieces of one line as they are drawn, left to right: the visual runs, with the characters the
    // Persian face lacks (brackets, "#", "…") handed to the Latin face.
    std::vector<TextRun> FontRuns(const std::string& line);
    // Width in pixels of one line drawn at pixelSize.
    int LineWidth(const std::string& line, int pixelSize) override;
    int LineHeight(int pixelSize) override;
    // How far below the middle of its one-line block (RenderBlock) a line's baseline lies, in pixels; an
    // empty line is measured with both faces.
    float BaselineBelowMiddle(const std::string& line, int pixelSize);
    // Breaks text at its newlines and, when maxWidth > 0, between words so that each line fits. A direction
    // mark that leads the text leads each of its lines.
    std::vector<std::string> Wrap(const std::string& text, int pixelSize, int maxWidth) override;
    // One line as an ARGB8888 surface (caller frees); null for an empty line or on failure.
    SDL_Surface* RenderLine(const std::string& line, int pixelSize);
    // Wrapped lines stacked; each line placed by align within the widest line. Caller frees. Only the
    // first kMaxBlockBytes of the text are drawn: far more than any label shows, and a name or message
    // from outside that is longer would otherwise take seconds to lay out.
    SDL_Surface* RenderBlock(const std::string& text, int pixelSize, int maxWidth, Align align);
    static constexpr size_t kMaxBlockBytes = 2048;
    // The longest start of text of at most maxBytes that ends between characters.
    static std::string CutAtCharacter(const std::string& text, size_t maxBytes);

  private:
    TTF_Font* FontFor(const TextRun& run, int pixelSize);
    int RunWidth(const TextRun& run, int pixelSize);

    FontFiles files_;
    bool ok_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;  // (arabic face, pixel size)
};
