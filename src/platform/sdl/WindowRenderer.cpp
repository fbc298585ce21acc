/*
 * Creates the accelerated renderer first, then asks its live OpenGL context which rasteriser is
 * behind it, and falls back to SDL's software renderer when that is a CPU one or when creation
 * failed.
 */
#include "platform/sdl/WindowRenderer.h"

#include <cstring>

#include "engine/Log.h"

namespace {
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

bool IsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Only six characters are compared, so "opengl", "opengles" and "opengles2" all pass; a
    // renderer on another API is not asked for a GL string.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}
}  // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && IsSoftwareGl(renderer)) {
        Log::Debug("front end: OpenGL is a software rasteriser; drawing with the software renderer");
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        // The window's own surface, not one more OpenGL texture, takes the software renderer's picture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Null here means either that creation failed or that the renderer was discarded above.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}
