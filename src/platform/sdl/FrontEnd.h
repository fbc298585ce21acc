#pragma once
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "platform/sdl/PartialFrame.h"
#include "platform/sdl/RedrawGate.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/ScreenMap.h"

class Canvas;
class SdlAudio;
class SdlDrawingMetrics;
class SpriteLibrary;
class TextLayout;

// The desktop front end: a window (or an offscreen surface) that shows SceneManager's loaded scene and
// its surviving objects, turns mouse, touch and keys into engine input, and plays sound.
//
// World units: the 1080 x 1920 portrait reference screen, (0, 0) at its bottom-left corner, y up, scaled
// to fit the output and letterboxed (see ScreenMap).
//
// Frame loop:
//     FrontEnd fe;
//     fe.Open(options);
//     while (fe.PumpEvents()) { SceneManager::Frame(1 / 60.0f); fe.Render(); }
//     fe.Close();
class FrontEnd {
  public:
    // The reference screen's background, under every widget.
    static constexpr Color kBackground{0.09f, 0.11f, 0.16f, 1};

    // Where the window sits on the desktop when it is not full screen, and whether it is.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        bool fullscreen = false;
        bool operator==(const Placement&) const = default;
    };
    struct Options {
        bool headless = false;   // no window, no sound, no drawing (Screenshot still works)
        bool offscreen = false;  // draw into a surface with the software renderer; no display, no sound
        int width = 0;           // window or surface size in pixels; 0 picks one (window: fits the
        int height = 0;          // display; surface: 1080 x 1920)
        std::string assetsDir;   // holds sprites/; empty: Settings::Current().assetsDir
        std::string fontFile;    // Persian font file; empty: Settings::Current().fontFile, else fontconfig
        std::string renderer;    // "auto", "software", "accelerated"; empty: Settings::Current().renderer
        std::string title = "Path Walls";
        bool audio = true;  // windowed runs only
        // The window's last placement; used when it still lies on a display (width 0: centred).
        Placement placement;
    };

    FrontEnd();
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Opens the window or the offscreen surface, the fonts and the sound device (a missing sound device
    // is logged and the game runs silent). Returns false when drawing cannot start.
    bool Open(const Options& options);
    // Handles pending events: mouse buttons and touches become Input::PointerDown/Move/Up at the world
    // point under them; Escape (and the Android back key) becomes Input::Back(); typed text, Backspace,
    // Enter and Ctrl+V go to the selected InputField (pressing elsewhere unselects it). Returns false once
    // the window is closed.
    bool PumpEvents();
    // Waits until the deadline, or less when the player acts in the window (a press, a drag, a key, a
    // window change; a pointer only passing over it does not count) or an action is posted to the
    // Dispatcher. True when woken early.
    bool WaitForEvents(std::chrono::steady_clock::time_point deadline);
    // Whether the window has input waiting; false headless.
    bool HasEvents();
    // Wakes WaitForEvents; safe from any thread.
    void Wake();
    // Draws one frame of the active objects under SceneManager::Root() and Persistent(). A window keeps
    // its picture while nothing in it changes (see RedrawGate), and a window drawn by the software
    // renderer redraws and shows only the rectangle around a spinner while nothing else changes (see
    // PartialFrame); an offscreen surface is drawn whole every time.
    void Render();
    // How many frames Render has shown in a redrawn rectangle only, and the last such rectangle.
    long partialFrames() const { return partialFrames_; }
    SDL_Rect lastRegion() const { return lastRegion_; }
    // The window's picture as it is shown now (null without a window drawn by the software renderer).
    SDL_Surface* windowSurface() const;
    // Draws the current scene offscreen and writes it as PNG: at the window's size, the surface's size,
    // or the options' size (1080 x 1920 by default) when headless. Returns false (logged) on failure.
    bool Screenshot(const std::string& pngPath);
    void Close();

    bool isOpen() const { return open_; }
    // Whether the window can be seen; a minimised or hidden window is not drawn.
    bool visible() const { return visible_; }
    // The window's placement now (its last one before it went full screen or was maximised).
    Placement placement() const;
    // F11 and Alt+Enter toggle this.
    void SetFullscreen(bool fullscreen);
    // How pixels of the window (mouse and touch coordinates) or of the offscreen surface map to the world.
    ScreenMap InputMap() const;
    // The world point under a pixel of the window or surface, and back.
    Vector2 PixelToWorld(float x, float y) const { return InputMap().ToWorld(x, y); }
    SDL_FPoint WorldToPixel(Vector2 world) const { return InputMap().ToPixel(world); }
    // The offscreen surface of the last Render (offscreen mode), else null.
    SDL_Surface* surface() const;
    // How many widgets of the last frame came from the still layer (see StillLayer).
    size_t stillWidgets() const;
    // The text layout and pictures drawing uses, opened on first use (also headless, for measuring);
    // null when they cannot be opened. While open, they answer DrawingMetrics::Current().
    TextLayout* textLayout();
    SpriteLibrary* sprites();

  private:
    void HandleEvent(const SDL_Event& e);
    void HandleWindowEvent(const SDL_WindowEvent& e);
    bool OpenWindow();
    void RememberPlacement();
    void PointerDown(Vector2 world);
    void PointerUp(Vector2 world);
    // Places the caret of the field being pressed under a window pixel; with extend, a drag selecting.
    void PlaceCaret(SDL_FPoint pixel, bool extend);
    // The keys that edit the selected field as in a desktop field; false for a key that edits nothing.
    bool EditKey(InputField& field, SDL_Keycode key, Uint16 mod);
    bool EnsureDrawing();
    // Redraws and shows only the rectangle PartialFrame allows; false when the whole frame must be drawn.
    bool RenderRegion(const SceneLook& look, const std::vector<const SceneObject*>& roots, int w, int h);
    std::unique_ptr<Canvas> MakeSurfaceCanvas(int w, int h);

    Options options_;
    bool open_ = false;
    bool quit_ = false;
    bool sdlStarted_ = false;
    bool mouseDown_ = false;
    bool visible_ = true;
    Placement placement_;
    SDL_FingerID finger_ = -1;
    Uint32 wakeEvent_ = 0;  // an SDL user event type, posted by Wake
    std::atomic<bool> wakeable_{false};
    Ref<InputField> selecting_;  // the field a mouse press is selecting in
    long frame_ = 0;
    RedrawGate redraw_;
    PartialFrame partial_;
    bool presentsRegions_ = false;  // the software renderer draws straight into the window's surface
    long partialFrames_ = 0;
    SDL_Rect lastRegion_{0, 0, 0, 0};
    bool damaged_ = true;  // the window's picture was lost (exposed, resized)
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<TextLayout> text_;
    std::unique_ptr<Canvas> canvas_;    // the window's, or the offscreen surface's
    std::unique_ptr<Canvas> snapshot_;  // screenshots of a window or a headless run
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlDrawingMetrics> metrics_;
};
