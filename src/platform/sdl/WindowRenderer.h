#pragma once
#include <SDL2/SDL.h>

// The renderer for the game's window: the GPU's with vertical sync where there is a GPU; SDL's software
// renderer, presenting straight to the window, where the only OpenGL is a software rasteriser (a
// virtual display, a machine without a GPU). Such a rasteriser spreads each whole-window redraw over
// every core and costs several times what the software renderer does for the same picture. Without
// vertical sync the frame loop paces itself (App), and unchanged frames are not drawn (RedrawGate).
// Null (SDL_GetError tells why) when no renderer can draw in the window.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);
