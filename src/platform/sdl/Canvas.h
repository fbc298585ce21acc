#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/Math.h"
#include "platform/sdl/ScreenMap.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/StillLayer.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextLayout.h"

// One drawing target (the window's renderer, or a software renderer on a surface for screenshots) with
// the textures made for it. Pictures are cached per target and dropped when unused for a while; texts are
// kept up to a budget of bytes (TextCache).
class Canvas {
  public:
    // Takes ownership of renderer (and of surface, when it draws into one).
    Canvas(SDL_Renderer* renderer, SDL_Surface* surface, SpriteLibrary& sprites, TextLayout& text);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    const ScreenMap& map() const { return map_; }

    // Starts a frame: fits the world to the output size; with only, just that rectangle is drawn, and
    // the rest keeps the last frame's pixels (a target that keeps them). The frame's first drawing is
    // Clear or DrawStill.
    void Begin(Color background, const SDL_Rect* only = nullptr);
    // Fills the frame (or its redrawn rectangle) with the background, and black bars around the
    // reference screen where the output leaves room for them.
    void Clear();
    // The bottom of the picture kept from earlier frames; see StillLayer.
    StillLayer& still() { return still_; }
    const StillLayer& still() const { return still_; }
    // Points the drawing at the still layer's texture, cleared, the whole of it drawn (no only
    // rectangle); false when there is none. EndStill points it back at the output.
    bool BeginStill();
    void EndStill();
    // Copies the still layer over the frame (or its redrawn rectangle), replacing what was there.
    void DrawStill();
    // The rectangle this frame redraws, or null for all of it.
    const SDL_Rect* only() const { return only_ ? &*only_ : nullptr; }
    // Ends a frame: forgets textures unused for a while.
    void End();

    // A picture for a sprite drawn w x h pixels, mirrored as flip asks (mirrored pictures are made once,
    // because the software renderer mirrors slowly on every copy); sliced: see DrawSprite. A size that
    // stays the same from one frame to the next is rasterised exactly; while it keeps changing (a tween),
    // the nearest picture made so far is scaled.
    SDL_Texture* Sprite(const std::string& name, int w, int h, SDL_RendererFlip flip = SDL_FLIP_NONE,
                        bool sliced = false);
    // The white picture of a text block (tint it), turned half around when halfTurn; null for empty text.
    // size receives its pixel size. Kept in TextCache: the same text asked again is not rasterised again.
    SDL_Texture* Text(const std::string& text, int pixelSize, int maxWidth, TextLayout::Align align,
                      SDL_Point& size, bool halfTurn = false);
    TextLayout& layout() { return text_; }
    SpriteLibrary& sprites() { return sprites_; }
    // How a text fills a box in this canvas's fonts (FitText), remembered while it is asked for.
    const FittedText& Fit(const std::string& text, float pixelSize, float minPixelSize, Vector2 box,
                          bool elide);

    // Draws a texture centred on a pixel, rotated clockwise on screen by angle degrees, flipped, tinted.
    void Draw(SDL_Texture* texture, SDL_FPoint center, float w, float h, float angle, SDL_RendererFlip flip,
              Color tint);
    // Draws the picture of a sprite w x h pixels like Draw. A vector picture drawn at another shape than its
    // own (a square panel as a wide row, a square wall as a long bar) keeps its corners: its quarters at
    // the edges are laid out unstretched and only the parts between them are stretched, once, into a
    // picture of the drawn size. With sliced false, or turned, the whole picture is stretched.
    void DrawSprite(const std::string& name, SDL_FPoint center, float w, float h, float angle,
                    SDL_RendererFlip flip, Color tint, bool sliced);
    // Fills a rectangle centred on a pixel, rotated like Draw.
    void Fill(SDL_FPoint center, float w, float h, float angle, Color color);
    void SetClip(const SDL_Rect* clip);
    // The pixels that Draw and Fill reached since ResetDrawn, unclipped; empty when nothing was drawn.
    void ResetDrawn() { drawn_ = {0, 0, 0, 0}; }
    SDL_Rect drawn() const { return drawn_; }

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        long lastUsed = 0;
        SDL_Point size{0, 0};
    };
    SDL_Texture* Upload(SDL_Surface* s, bool& opaque);
    SDL_Surface* Slice(const std::string& name, int w, int h);
    void Reached(SDL_FPoint center, float w, float h, float angle);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SpriteLibrary& sprites_;
    TextLayout& text_;
    ScreenMap map_;
    std::optional<SDL_Rect> only_;
    SDL_Rect drawn_{0, 0, 0, 0};
    std::optional<SDL_Rect> heldOnly_;  // only_ while the still layer is drawn
    Color background_;
    StillLayer still_;
    long frame_ = 0;
    using PictureKey = std::tuple<std::string, int, int, int>;  // name, width, height, flip
    std::map<PictureKey, Cached> pictures_;
    std::map<PictureKey, long> requested_;  // size asked for, frame of the ask
    // A screen's texts take a few hundred kilobytes; this keeps those of several screens.
    static constexpr size_t kTextBudgetBytes = 4 << 20;
    std::string faces_;  // the text layout's font files, part of each text's key
    TextCache texts_{kTextBudgetBytes};
    struct Fitted {
        FittedText fit;
        long lastUsed = 0;
    };
    std::map<std::tuple<std::string, float, float, float, float, bool>, Fitted> fits_;
};
