#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <utility>
#include <vector>

// The bottom of a frame that has stopped changing (backdrops, the board, its tiles and placed walls),
// drawn once into a texture of the output's size. Later frames copy it in one opaque pass and draw only
// the widgets above it. The layer follows the widgets' drawing order: it holds the longest run of
// widgets, from the bottom, that each looked the same for kSteadyFrames frames, so nothing drawn after it
// can lie beneath it. A change anywhere in that run (a wall placed, a new screen size) drops the layer;
// it is made again once the picture has settled.
class StillLayer {
  public:
    // Frames a widget must keep its look before it joins the layer: pictures drawn at a new size are
    // rasterised exactly on their second frame (see Canvas::Sprite).
    static constexpr int kSteadyFrames = 3;
    // Frames a widget above a layer already made must keep its look before the layer is made again to
    // take it in.
    static constexpr int kGrowFrames = 60;
    // Fewer widgets than this are not worth a copy of the whole output.
    static constexpr size_t kMinimumWidgets = 2;

    using Look = std::pair<const void*, size_t>;  // a widget and the hash of what it draws

    StillLayer() = default;
    ~StillLayer();
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // Takes this frame's looks, bottom first. Returns how many of them the layer shows now: 0 when it
    // shows nothing; when rebuild() is set the caller draws that many into target() first.
    size_t Plan(const std::vector<Look>& looks, int width, int height);
    bool rebuild() const { return rebuild_; }
    // The layer's texture on this renderer, made or remade at the size Plan was given; null on failure
    // (the frame is then drawn without the layer).
    SDL_Texture* Target(SDL_Renderer* renderer);
    SDL_Texture* texture() const { return texture_; }
    // How many widgets the layer shows.
    size_t held() const { return held_.size(); }
    // Forgets the layer (the renderer's textures are about to go, or drawing failed).
    void Drop();

  private:
    std::vector<Look> last_;   // the previous frame's looks
    std::vector<int> steady_;  // frames each of last_ has kept its look
    std::vector<Look> held_;   // what the texture shows
    bool rebuild_ = false;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
};
