#pragma once
#include <SDL2/SDL_rect.h>

#include <algorithm>

#include "engine/Math.h"

// World units to pixels. The world is the 1080 x 1920 reference screen with (0, 0) at its bottom-left
// corner and y pointing up; it is scaled to fit the output and centred (letterboxed), so world (x, y)
// lands on pixel (x * scale + offsetX, (1920 - y) * scale + offsetY).
struct ScreenMap {
    static constexpr float kWorldWidth = 1080, kWorldHeight = 1920;

    int width = 1080, height = 1920;
    float scale = 1, offsetX = 0, offsetY = 0;

    static ScreenMap For(int pixelWidth, int pixelHeight) {
        ScreenMap m;
        m.width = std::max(pixelWidth, 1);
        m.height = std::max(pixelHeight, 1);
        m.scale = std::min(m.width / kWorldWidth, m.height / kWorldHeight);
        m.offsetX = (m.width - kWorldWidth * m.scale) / 2;
        m.offsetY = (m.height - kWorldHeight * m.scale) / 2;
        return m;
    }
    SDL_FPoint ToPixel(Vector2 world) const {
        return {world.x * scale + offsetX, (kWorldHeight - world.y) * scale + offsetY};
    }
    Vector2 ToWorld(float px, float py) const {
        return {(px - offsetX) / scale, kWorldHeight - (py - offsetY) / scale};
    }
    // The whole output in world units: the reference screen and the bars around it.
    Rect VisibleWorld() const { return {-offsetX / scale, -offsetY / scale, width / scale, height / scale}; }
    // The reference screen's area in pixels.
    SDL_Rect WorldRect() const {
        return {static_cast<int>(offsetX + 0.5f), static_cast<int>(offsetY + 0.5f),
                static_cast<int>(kWorldWidth * scale + 0.5f), static_cast<int>(kWorldHeight * scale + 0.5f)};
    }
};
