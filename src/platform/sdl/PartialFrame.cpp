/*
 * Compares a frame's widgets with the kept last frame to decide whether nothing, a rectangle or
 * the whole output needs drawing. Region and Shown judge a frame before it is drawn, Inside checks
 * what was really drawn, and Keep then makes that frame the one later calls compare with. All of
 * them pair widgets by index, so a changed count or order rules out a partial frame.
 */
#include "platform/sdl/PartialFrame.h"

namespace {
// A rectangle this large of the output is redrawn whole: copying the rest costs little more.
constexpr int kMaxShare = 4;

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

void Grow(SDL_Rect& into, const SDL_Rect& r) {
    // A widget that drew nothing has a zero rectangle, which must not stretch the region to the
    // output's corner.
    if (Empty(r)) return;
    if (Empty(into))
        into = r;
    else
        SDL_UnionRect(&into, &r, &into);
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return Empty(inner) || (inner.x >= outer.x && inner.y >= outer.y &&
                            inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h);
}
}  // namespace

bool PartialFrame::OnlyInPlaceChanges(const std::vector<DrawnWidget>& now) const {
    if (now.size() != last_.size()) return false;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].widget != last_[i].widget) return false;
        if (now[i].look != last_[i].look && !(now[i].inPlace && last_[i].inPlace)) return false;
    }
    return true;
}

std::optional<SDL_Rect> PartialFrame::Region(const std::vector<DrawnWidget>& now, int width,
                                             int height) const {
    if (settled_ < kSettledFrames || width != width_ || height != height_ || !OnlyInPlaceChanges(now))
        return std::nullopt;
    SDL_Rect region{0, 0, 0, 0};
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].look == last_[i].look) continue;
        // The old drawing must be erased as well as the new one painted, so both go in.
        Grow(region, last_[i].drawn);
        Grow(region, now[i].reach);
    }
    const SDL_Rect output{0, 0, width, height};
    SDL_Rect inside{0, 0, 0, 0};
    if (Empty(region) || !SDL_IntersectRect(&region, &output, &inside)) return std::nullopt;
    // More than a quarter goes whole: on 800x600, 400x300 still passes (480000 > 480000 is false),
    // 401x300 does not.
    if (static_cast<long>(inside.w) * inside.h * kMaxShare > static_cast<long>(width) * height)
        return std::nullopt;
    return inside;
}

bool PartialFrame::Shown(const std::vector<DrawnWidget>& now, int width, int height) const {
    if (settled_ < kSettledFrames || width != width_ || height != height_ || now.size() != last_.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].widget != last_[i].widget || now[i].look != last_[i].look) return false;
    return true;
}

bool PartialFrame::Inside(const std::vector<DrawnWidget>& drawn, SDL_Rect region) const {
    if (drawn.size() != last_.size()) return false;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].look != last_[i].look && !Contains(region, drawn[i].drawn)) return false;
    return true;
}

void PartialFrame::Keep(std::vector<DrawnWidget> drawn, int width, int height) {
    // Must be worked out before last_ and the size are overwritten below. A change gives 0, and
    // the next two steady frames 1 and 2.
    const bool settled = width == width_ && height == height_ && OnlyInPlaceChanges(drawn);
    settled_ = settled ? std::min(settled_ + 1, kSettledFrames) : 0;
    last_ = std::move(drawn);
    width_ = width, height_ = height;
}

void PartialFrame::Forget() {
    last_.clear();
    settled_ = 0;
    width_ = height_ = 0;
}
