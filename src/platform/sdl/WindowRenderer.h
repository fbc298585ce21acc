#pragma once
#include <SDL2/SDL.h>

#include <string>

// Which renderer draws the window, as the "renderer" setting asks.
enum class RendererChoice { Auto, Software, Accelerated };

// The setting's value; an unknown one is logged and counts as "auto".
RendererChoice RendererChoiceNamed(const std::string& name);

// Whether this machine has a graphics device a hardware OpenGL could drive, judged by the device files
// without loading any OpenGL library (loading one maps some 70 MB that a software fallback keeps).
bool HasGraphicsDevice();

// The renderer for the game's window: the GPU's with vertical sync where there is a GPU; SDL's software
// renderer, presenting straight to the window, where there is none or the only OpenGL is a software
// rasteriser (a virtual display). Such a rasteriser spreads each whole-window redraw over every core and
// costs several times what the software renderer does for the same picture. Without vertical sync the
// frame loop paces itself (App), and unchanged frames are not drawn (RedrawGate).
// Null (SDL_GetError tells why) when no renderer can draw in the window.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, RendererChoice choice = RendererChoice::Auto);
