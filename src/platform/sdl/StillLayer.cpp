#include "platform/sdl/StillLayer.h"

#include <algorithm>

StillLayer::~StillLayer() {
    if (texture_) SDL_DestroyTexture(texture_);
}

size_t StillLayer::Plan(const std::vector<Look>& looks, int width, int height) {
    std::vector<int> steady(looks.size(), 0);
    size_t settled = 0;   // the bottom run that has kept its look kSteadyFrames
    size_t seasoned = 0;  // the bottom run that has kept it kGrowFrames
    for (size_t i = 0; i < looks.size(); ++i) {
        steady[i] = i < last_.size() && last_[i] == looks[i] ? std::min(steady_[i] + 1, kGrowFrames) : 0;
        if (settled == i && steady[i] >= kSteadyFrames) settled = i + 1;
        if (seasoned == i && steady[i] >= kGrowFrames) seasoned = i + 1;
    }
    last_ = looks;
    steady_ = std::move(steady);
    rebuild_ = false;

    const bool sameSize = width == width_ && height == height_;
    const bool stillShown = sameSize && !held_.empty() && held_.size() <= looks.size() &&
                            std::equal(held_.begin(), held_.end(), looks.begin());
    // A layer that still shows the bottom of the frame grows only over what has long stopped changing,
    // so that a widget changing every few frames (a clock) does not remake it each time.
    if (stillShown && seasoned <= held_.size()) return held_.size();
    const size_t take = stillShown ? seasoned : settled;
    if (take < kMinimumWidgets) {
        held_.clear();
        return 0;
    }
    held_.assign(looks.begin(), looks.begin() + static_cast<std::ptrdiff_t>(take));
    width_ = width, height_ = height;
    rebuild_ = true;
    return take;
}

SDL_Texture* StillLayer::Target(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (texture_ &&
        (SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h) != 0 || w != width_ || h != height_)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_) {
        texture_ =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    return texture_;
}

void StillLayer::Drop() {
    held_.clear();
    last_.clear();
    steady_.clear();
    rebuild_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}
