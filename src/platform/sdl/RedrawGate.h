#pragma once
#include <cstddef>

// Whether a window frame must be drawn. Without vertical sync (a software renderer, a virtual display)
// each present is a whole redraw that costs as much when nothing changed, so an unchanged picture is left
// on screen. Two more frames after each change let pictures scaled while their size kept changing settle
// at their exact size (see Canvas::Sprite).
class RedrawGate {
  public:
    // look: this frame's SceneDrawer::Fingerprint; damaged: the window lost its picture (exposed, resized).
    bool ShouldDraw(size_t look, bool damaged) {
        if (first_ || look != last_) {
            first_ = false;
            last_ = look;
            settle_ = kSettleFrames;
            return true;
        }
        if (settle_ > 0) {
            --settle_;
            return true;
        }
        return damaged;
    }

  private:
    static constexpr int kSettleFrames = 2;
    bool first_ = true;
    size_t last_ = 0;
    int settle_ = 0;
};
