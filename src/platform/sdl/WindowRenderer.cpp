/*
 * Turns the renderer setting into an SDL renderer for a window. In automatic mode the device files
 * are checked first, then the name the OpenGL driver reports once a renderer exists. Every path
 * that does not keep an accelerated renderer ends in SoftwareRenderer.
 */
#include "platform/sdl/WindowRenderer.h"

#include <cstring>
#include <filesystem>

#include "engine/Log.h"

namespace {
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// Needs a live renderer, since glGetString answers only with a current context. The six-letter
// prefix also matches "opengles2". When the driver cannot be identified the answer is false, which
// keeps the renderer.
bool IsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    // The window's own surface, not one more OpenGL texture, takes the software renderer's picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
}  // namespace

RendererChoice RendererChoiceNamed(const std::string& name) {
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    if (name != "auto" && !name.empty())
        Log::Warning("settings: unknown renderer \"" + name + "\"; choosing one by the machine");
    return RendererChoice::Auto;
}

bool HasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Every hardware OpenGL driver of Linux works through a DRM device, or NVIDIA's own.
    std::error_code ec;
    // With the error code, exists does not throw; a path that cannot be examined counts as absent.
    for (const char* device : {"/dev/dri", "/dev/nvidia0"})
        if (std::filesystem::exists(device, ec)) return true;
    return false;
#else
    return true;
#endif
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, RendererChoice choice) {
    if (choice == RendererChoice::Software || (choice == RendererChoice::Auto && !HasGraphicsDevice())) {
        Log::Debug("front end: drawing with the software renderer");
        return SoftwareRenderer(window);
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // An explicit accelerated choice skips this test and keeps even a software rasteriser.
    if (renderer && choice == RendererChoice::Auto && IsSoftwareGl(renderer)) {
        Log::Debug("front end: OpenGL is a software rasteriser; drawing with the software renderer");
        // A window holds one renderer at a time, so this one must go before the software renderer
        // is created.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer ? renderer : SoftwareRenderer(window);
}
