#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/Math.h"
#include "platform/sdl/ScreenMap.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/TextLayout.h"

// One drawing target (the window's renderer, or a software renderer on a surface for screenshots) with
// the textures made for it. Pictures and texts are cached per target and dropped when unused for a while.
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

    // Starts a frame: fits the world to the output size and clears it.
    void Begin(Color background);
    // Ends a frame: forgets textures unused for a while.
    void End();

    // A picture for a sprite drawn w x h pixels. A size that stays the same from one frame to the next is
    // rasterised exactly; while it keeps changing (a tween), the nearest picture made so far is scaled.
    SDL_Texture* Sprite(const std::string& name, int w, int h);
    // The white picture of a text block (tint it); null for empty text. size receives its pixel size.
    SDL_Texture* Text(const std::string& text, int pixelSize, int maxWidth, TextLayout::Align align,
                      SDL_Point& size);
    TextLayout& layout() { return text_; }

    // Draws a texture centred on a pixel, rotated clockwise on screen by angle degrees, flipped, tinted.
    void Draw(SDL_Texture* texture, SDL_FPoint center, float w, float h, float angle, SDL_RendererFlip flip,
              Color tint);
    // Fills a rectangle centred on a pixel, rotated like Draw.
    void Fill(SDL_FPoint center, float w, float h, float angle, Color color);
    void SetClip(const SDL_Rect* clip);

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        long lastUsed = 0;
        SDL_Point size{0, 0};
    };
    SDL_Texture* Upload(SDL_Surface* s, bool& opaque);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SpriteLibrary& sprites_;
    TextLayout& text_;
    ScreenMap map_;
    long frame_ = 0;
    std::map<std::tuple<std::string, int, int>, Cached> pictures_;
    std::map<std::tuple<std::string, int, int>, long> requested_;  // size asked for, frame of the ask
    std::map<std::tuple<std::string, int, int, int>, Cached> texts_;
};
