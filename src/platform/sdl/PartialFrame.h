#pragma once
#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "platform/sdl/SceneDrawer.h"

// When a window frame may be redrawn and shown only in a rectangle: when the frame's widgets are the last
// frame's, in the same order, and the only ones that look different animate in place (a spinner). The
// rectangle holds what those widgets drew last frame and what they may draw now; other widgets are drawn
// again only where what they drew last frame touches it. A frame drawn so is kept only when each changed
// widget's drawing stayed inside the rectangle (Inside); otherwise the whole frame is drawn.
//
// Nothing else may be changing: after any other change kSettledFrames whole frames are drawn first, so the
// pictures scaled while a size kept changing are drawn at their exact size everywhere (see Canvas::Sprite).
class PartialFrame {
  public:
    static constexpr int kSettledFrames = 2;

    // The rectangle to redraw for a frame of these widgets on an output of this size; none for the whole
    // frame (no last frame, another size, a change that does not animate in place, or a rectangle so
    // large that the whole frame costs about as much).
    std::optional<SDL_Rect> Region(const std::vector<DrawnWidget>& now, int width, int height) const;
    // Whether a frame of these widgets shows just what the window shows now, nothing left to settle.
    bool Shown(const std::vector<DrawnWidget>& now, int width, int height) const;
    // Whether each widget that changed since the last frame drew inside region.
    bool Inside(const std::vector<DrawnWidget>& drawn, SDL_Rect region) const;
    // Takes the frame just shown.
    void Keep(std::vector<DrawnWidget> drawn, int width, int height);
    // The window lost its picture: the next frame is drawn whole.
    void Forget();
    const std::vector<DrawnWidget>& last() const { return last_; }

  private:
    // Whether now may follow the last frame in a redrawn rectangle, nothing considered but the widgets.
    bool OnlyInPlaceChanges(const std::vector<DrawnWidget>& now) const;

    std::vector<DrawnWidget> last_;
    int width_ = 0, height_ = 0;
    int settled_ = 0;  // frames shown since the last change of anything that does not animate in place
};
