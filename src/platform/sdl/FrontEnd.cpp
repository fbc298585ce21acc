/*
 * Opens a window, an offscreen surface or neither, feeds SDL's events to the engine as pointer,
 * scroll and text input, and draws the scene through a Canvas. Open picks the mode and Close takes
 * everything down again; EnsureDrawing loads fonts and pictures, in a headless run not before
 * something is measured or a screenshot is taken. PumpEvents hands events to HandleEvent, which
 * turns window pixels into world points with InputMap and edits the selected field. Render passes
 * over hidden and unchanged windows, then tries RenderRegion before it draws a whole frame. The
 * press state, visible_ and damaged_ carry what one event found out to later events and to Render.
 */
#include "platform/sdl/FrontEnd.h"

#include <cstdlib>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Widgets.h"
#include "engine/WindowFocus.h"
#include "platform/Clipboard.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDrawingMetrics.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/TextLayout.h"
#include "platform/sdl/WindowRenderer.h"

namespace {
constexpr float kWheelStep = 120;  // world units per wheel notch

// Gathered afresh on each call, the scene's fields before the persistent ones, so the raw pointers
// are not kept while scenes change.
std::vector<InputField*> Fields() {
    auto fields = SceneManager::Root().GetComponentsInChildren<InputField>();
    for (auto* f : SceneManager::Persistent().GetComponentsInChildren<InputField>()) fields.push_back(f);
    return fields;
}

// A field that is selected but inactive is passed over, so typed text cannot reach a field that is
// switched off. Null when no field takes the typing.
InputField* SelectedField() {
    for (auto* f : Fields())
        if (f->selected && f->isActiveAndEnabled()) return f;
    return nullptr;
}

constexpr int kMinimumSide = 240;  // pixels; a smaller window shows nothing readable

std::string AssetsDir(const FrontEnd::Options& options) {
    return options.assetsDir.empty() ? Settings::Current().assetsDir : options.assetsDir;
}

// Whether enough of the window would show on a connected display to be grabbed and moved.
bool OnSomeDisplay(const FrontEnd::Placement& p) {
    // Each display is judged alone. On a display 1920 wide starting at x = 0, a 540 wide window at
    // x = 1850 overlaps by 70 pixels, under the 100 asked for, so that display does not count.
    SDL_Rect window{p.x, p.y, p.width, p.height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, overlap;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) &&
            overlap.w >= 100 && overlap.h >= 50)
            return true;
    }
    return false;
}

// A missing or unreadable icon is logged and the window goes without. The stream stays ours after
// loading, and SDL copies the icon's pixels, so both are released here.
void SetIcon(SDL_Window* window, const std::string& svg) {
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 128, 128) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        Log::Warning("front end: no window icon in " + svg);
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Replaces byte for byte, so the length stays the same and "\r\n" becomes two spaces. The three
// characters are plain ASCII and never occur inside a longer UTF-8 sequence, so Persian text comes
// through whole.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return s;
}
// Null means that SDL has no video driver running. The three named drivers pass only when
// SDL_VIDEODRIVER equals the driver's name exactly.
bool DisplayDriverUsable(const char* driver) {
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}
}  // namespace

// Defined here and not in the header, where the classes held by unique_ptr are only declared and
// could not be destroyed.
FrontEnd::FrontEnd() = default;

FrontEnd::~FrontEnd() {
    Close();
}

// Can be called again and again: each step checks whether it is already done. It starts SDL's
// events but no video, so it works without a display. An unusable font is logged and still gives
// true, because pictures can be drawn without texts.
bool FrontEnd::EnsureDrawing() {
    if (!sdlStarted_) {
        if (SDL_Init(SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("front end: SDL_Init failed: ") + SDL_GetError());
            return false;
        }
        // Set before the steps that may still fail, so that Close shuts SDL down even after a
        // half-finished start.
        sdlStarted_ = true;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("front end: TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    if (!sprites_) {
        sprites_ = std::make_unique<SpriteLibrary>(AssetsDir(options_) + "/sprites");
    }
    if (!text_) {
        std::string font = options_.fontFile.empty() ? Settings::Current().fontFile : options_.fontFile;
        text_ = std::make_unique<TextLayout>(FontLocator::Find(font));
        if (!text_->ok()) Log::Error("front end: no usable font; texts will not show");
    }
    return true;
}

// Needs a successful EnsureDrawing first, because sprites_ and text_ are dereferenced. The Canvas
// takes over surface and renderer; until it exists, a failure has to free the surface here.
std::unique_ptr<Canvas> FrontEnd::MakeSurfaceCanvas(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("front end: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("front end: cannot make a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<Canvas>(renderer, surface, *sprites_, *text_);
}

// Closes whatever was open, then resets the drawing state, so an object can be opened repeatedly.
// After a failure open_ stays false, and what had been started is released by the next Close or
// the destructor.
bool FrontEnd::Open(const Options& options) {
    Close();
    options_ = options;
    quit_ = false;
    redraw_ = {};
    partial_.Forget();
    presentsRegions_ = false;
    partialFrames_ = 0;
    damaged_ = true;
    // Installed before the headless return, so that a headless run can measure texts and pictures
    // too.
    metrics_ = std::make_unique<SdlDrawingMetrics>(*this);
    DrawingMetrics::Install(metrics_.get());
    if (options_.headless) {
        open_ = true;
        return true;
    }
    // Touches arrive as touches; without this SDL would also send them as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: a mouse press must not come a second time as a finger event, which
    // HandleEvent would take for a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!EnsureDrawing()) return false;
    // Leaves before the video, clipboard and sound steps, so an offscreen run needs none of them.
    if (options_.offscreen) {
        canvas_ = MakeSurfaceCanvas(options_.width > 0 ? options_.width : 1080,
                                    options_.height > 0 ? options_.height : 1920);
        open_ = canvas_ != nullptr;
        return open_;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("no display to open a window on (") + SDL_GetError() +
                   "); set DISPLAY or WAYLAND_DISPLAY, or start with --headless");
        return false;
    }
    // With no display SDL falls back to drivers that draw nowhere, and the game would run unseen until
    // killed. Only a driver asked for by name (SDL_VIDEODRIVER, as tests and benchmarks do) may draw nowhere.
    if (!DisplayDriverUsable(SDL_GetCurrentVideoDriver())) {
        Log::Error(
            "no display to open a window on; set DISPLAY or WAYLAND_DISPLAY, or start with --headless");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!OpenWindow()) return false;
    // SDL gives the largest Uint32 when no event number is left. wakeable_ is written after
    // wakeEvent_ because Wake reads both from other threads: once it sees true, the number is in
    // place.
    wakeEvent_ = SDL_RegisterEvents(1);
    wakeable_ = wakeEvent_ != static_cast<Uint32>(-1);
    SDL_Renderer* renderer = CreateWindowRenderer(
        window_,
        RendererChoiceNamed(options_.renderer.empty() ? Settings::Current().renderer : options_.renderer));
    if (!renderer) {
        Log::Error(std::string("front end: cannot draw in the window: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    // When SDL cannot describe the renderer this stays false, and frames are then drawn and
    // presented whole.
    presentsRegions_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    canvas_ = std::make_unique<Canvas>(renderer, nullptr, *sprites_, *text_);
    Clipboard::Install({[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                        [] {
                            // The string belongs to the caller and must go back through SDL_free,
                            // so it is copied first. Null becomes an empty string.
                            char* text = SDL_GetClipboardText();
                            std::string out = text ? text : "";
                            SDL_free(text);
                            return out;
                        }});
    // Sound may fail without failing Open: audio_ is then null, which Render and Close test for.
    if (options_.audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audio_ = std::make_unique<SdlAudio>();
        std::string assets = options_.assetsDir.empty() ? Settings::Current().assetsDir : options_.assetsDir;
        if (!audio_->Open(assets + "/audio")) audio_.reset();
    } else if (options_.audio) {
        Log::Warning(std::string("front end: no sound: ") + SDL_GetError());
    }
    open_ = true;
    return true;
}

// A size in the options wins over the remembered placement, but only when both width and height
// are given.
bool FrontEnd::OpenWindow() {
    const Placement& last = options_.placement;
    int w = options_.width, h = options_.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 540, 960};
        SDL_GetDisplayUsableBounds(0, &usable);
        // With 1040 usable pixels of height, h is 936 and w is 526, the portrait shape of the
        // reference screen with a margin left around it.
        h = std::max(480, usable.h * 9 / 10);
        w = h * 9 / 16;
        if (last.width >= kMinimumSide && last.height >= kMinimumSide && OnSomeDisplay(last)) {
            x = last.x, y = last.y, w = last.width, h = last.height;
        }
    }
    // SDL reads this hint when a texture is created, so it has to be set before the canvas makes
    // its first one. "1" asks for smooth scaling.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window_ =
        SDL_CreateWindow(options_.title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("front end: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumSide, kMinimumSide);
    SetIcon(window_, AssetsDir(options_) + "/icons/pathwalls.svg");
    visible_ = true;
    // Fills placement_ even if the window is never moved; placement() and the return from full
    // screen read it.
    RememberPlacement();
    if (last.fullscreen) SetFullscreen(true);
    return true;
}

// Leaves placement_ alone while the window is full screen, maximised or minimised, so it keeps the
// last ordinary place and size.
void FrontEnd::RememberPlacement() {
    if (!window_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
    // The position read back is the inside's, one given to a new window is its frame's: without this
    // the window would creep down by its title bar on every start.
    int top = 0, left = 0;
    // With a title bar of 30 pixels and the inside at y = 130, 100 is stored, and a new window
    // placed at 100 has its inside at 130 again.
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        placement_.x -= left;
        placement_.y -= top;
    }
}

// Joins the stored geometry with the window's present state. After Close the geometry is still
// there but fullscreen reads false, so a caller that wants to save it has to ask before closing.
FrontEnd::Placement FrontEnd::placement() const {
    Placement p = placement_;
    p.fullscreen = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    return p;
}

void FrontEnd::SetFullscreen(bool fullscreen) {
    if (!window_) return;
    // Has to come before the switch: once the window is full screen, RememberPlacement returns
    // without storing. On the way out it stores nothing for the same reason, and placement_ still
    // holds the place to go back to.
    RememberPlacement();
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("front end: cannot change full screen: ") + SDL_GetError());
        return;
    }
    // Not every window system gives the window back its old place on leaving full screen.
    if (!fullscreen) {
        SDL_SetWindowSize(window_, placement_.width, placement_.height);
        SDL_SetWindowPosition(window_, placement_.x, placement_.y);
    }
}

// Can be called twice or before Open, since each step tests its own state or resets an empty
// pointer. Its order follows who uses whom: users go before what they use.
void FrontEnd::Close() {
    // Cleared first, so that a Wake beginning after this posts nothing while the rest is taken
    // down.
    wakeable_ = false;
    // Uninstalls the metrics only if they are still this object's; another front end may have
    // installed its own since. Must precede the reset, or Current() would point at a deleted
    // object.
    if (metrics_ && DrawingMetrics::Current() == metrics_.get()) DrawingMetrics::Install(nullptr);
    metrics_.reset();
    if (audio_) {
        audio_->Close();
        audio_.reset();
    }
    if (window_) Clipboard::Install({});
    snapshot_.reset();
    // The canvas owns the window's renderer and refers to text_ and sprites_, so it goes before
    // all three.
    canvas_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // Released while SDL and its font library still run; the quit calls below end them.
    text_.reset();
    sprites_.reset();
    if (sdlStarted_) {
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        sdlStarted_ = false;
    }
    open_ = false;
    mouseDown_ = false;
    finger_ = -1;
}

// Mouse positions come in window units, so this takes the window's size and not the renderer's
// output size, which can be larger on a high-density display. Render builds its own map from the
// output size.
ScreenMap FrontEnd::InputMap() const {
    int w = options_.width > 0 ? options_.width : 1080, h = options_.height > 0 ? options_.height : 1920;
    if (window_)
        SDL_GetWindowSize(window_, &w, &h);
    else if (canvas_ && canvas_->surface())
        w = canvas_->surface()->w, h = canvas_->surface()->h;
    return ScreenMap::For(w, h);
}

// Answers only when the software renderer draws into the window's surface; otherwise SDL would be
// asked for a surface on a window that another renderer draws in.
SDL_Surface* FrontEnd::windowSurface() const {
    return window_ && presentsRegions_ ? SDL_GetWindowSurface(window_) : nullptr;
}

SDL_Surface* FrontEnd::surface() const {
    return canvas_ ? canvas_->surface() : nullptr;
}

size_t FrontEnd::stillWidgets() const {
    return canvas_ ? canvas_->still().held() : 0;
}

// May start SDL and load the fonts on its first call, even headless. The pointer is good until
// Close.
TextLayout* FrontEnd::textLayout() {
    return EnsureDrawing() ? text_.get() : nullptr;
}

SpriteLibrary* FrontEnd::sprites() {
    return EnsureDrawing() ? sprites_.get() : nullptr;
}

// Empties the whole queue even after a request to quit. A headless run never reads SDL's queue, so
// nothing sets quit_ and this stays true until Close.
bool FrontEnd::PumpEvents() {
    if (!open_) return false;
    if (options_.headless) return !quit_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_;
}

bool FrontEnd::HasEvents() {
    if (!window_) return false;
    // SDL_HasEvents looks only at the queue, so the system's new events have to be fetched into it
    // first.
    SDL_PumpEvents();
    // A pointer passing over the window without a press changes nothing.
    if (!mouseDown_) SDL_FlushEvent(SDL_MOUSEMOTION);
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// Loops because SDL also wakes for pointer movement that HasEvents then throws away; the wait goes
// on for the time that is left.
bool FrontEnd::WaitForEvents(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    if (!window_) return Dispatcher::WaitUntil(deadline);
    for (;;) {
        if (Dispatcher::Pending() > 0 || HasEvents()) return true;
        // Rounded up: 0.3 ms left becomes 1 ms. Rounded down it would be 0, and the wait would end
        // before the deadline.
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return false;
        // Given null, SDL leaves the event in the queue, where HasEvents sees it and PumpEvents
        // handles it later.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count()));
    }
}

// The event carries no data. Lying in the queue it makes HasEvents true, and HandleEvent later
// drops it in its default case.
void FrontEnd::Wake() {
    if (!wakeable_) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

// Every selected field other than the one under the press is unselected, before the engine hears
// of the press.
void FrontEnd::PointerDown(Vector2 world) {
    SceneObject* hit = Input::HitTest(world);
    for (auto* f : Fields())
        if (f->selected && &f->gameObject() != hit) f->selected = false;
    Input::PointerDown(world);
}

void FrontEnd::PointerUp(Vector2 world) {
    selecting_ = {};
    Input::PointerUp(world);
    if (!window_) return;
    // Looked up after the engine has handled the release, so that SDL's text input follows the
    // selection the release leaves behind.
    bool typing = SelectedField() != nullptr;
    if (typing && !SDL_IsTextInputActive())
        SDL_StartTextInput();
    else if (!typing && SDL_IsTextInputActive())
        SDL_StopTextInput();
}

// The map is made anew for every event, because the window may have changed size between two
// events in the queue.
void FrontEnd::HandleEvent(const SDL_Event& e) {
    ScreenMap map = InputMap();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL derives from touches are skipped here and below; the finger
            // cases handle the touches themselves.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A press whose release was lost ends where the pointer was last seen.
            if (mouseDown_) PointerUp(Input::touchPosition);
            // Must be set before PlaceCaret, which does nothing without a press.
            mouseDown_ = true;
            PointerDown(map.ToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            PlaceCaret({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                       (SDL_GetModState() & KMOD_SHIFT) != 0);
            // A double click selects the whole text.
            if (auto* f = selecting_.get(); f && e.button.clicks == 2) f->SelectAll();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            // While a field's text is being selected, the drag moves the caret and the engine gets
            // no PointerMove.
            if (selecting_) {
                PlaceCaret({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, true);
                break;
            }
            Input::PointerMove(map.ToWorld(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a known press is dropped, such as one that arrives after a loss of
            // focus has already ended the press.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            PointerUp(map.ToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A notch up shows what lies above: the content moves down.
            float notches =
                static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            // One notch up gives an offset of (0, -120). When the system reports a flipped
            // direction the sign is turned back first.
            Input::Scroll(map.ToWorld(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                          {0, -notches * kWheelStep});
            break;
        }
        case SDL_FINGERDOWN:
            // One finger acts at a time: further fingers are ignored until it lifts, and so is a
            // touch that begins during a mouse press.
            if (finger_ != -1 || mouseDown_) break;
            finger_ = e.tfinger.fingerId;
            // Finger positions are fractions of the window: 0.5 with a map.width of 540 is pixel
            // 270.
            PointerDown(map.ToWorld(e.tfinger.x * map.width, e.tfinger.y * map.height));
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId != finger_) break;
            Input::PointerMove(map.ToWorld(e.tfinger.x * map.width, e.tfinger.y * map.height));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId != finger_) break;
            finger_ = -1;
            PointerUp(map.ToWorld(e.tfinger.x * map.width, e.tfinger.y * map.height));
            break;
        case SDL_TEXTINPUT:
            if (auto* f = SelectedField()) f->Insert(OneLine(e.text.text));
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                Input::Back();
                break;
            }
            // Tested before the plain Enter below, or Alt+Enter would submit the field. Key
            // repeats are swallowed, so holding the key does not switch back and forth.
            if (key == SDLK_F11 ||
                ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                if (!e.key.repeat) SetFullscreen(!placement().fullscreen);
                break;
            }
            InputField* f = SelectedField();
            if (!f) break;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                Input::Submit();
            else
                EditKey(*f, key, e.key.keysym.mod);
            break;
        }
        default:
            break;
    }
}

// The first group of keys works with or without Ctrl, the second needs it; a plain letter gives
// false here and arrives as SDL_TEXTINPUT instead.
bool FrontEnd::EditKey(InputField& f, SDL_Keycode key, Uint16 mod) {
    const bool control = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
    // The arrows move by what the eye sees: in a line that reads right to left, left is onward.
    const bool rtl = !f.text.empty() && TextLayout::IsRightToLeft(f.text);
    switch (key) {
        case SDLK_BACKSPACE:
            f.EraseBackward();
            return true;
        case SDLK_DELETE:
            f.EraseForward();
            return true;
        case SDLK_HOME:
            f.MoveCaret(0, shift);
            return true;
        case SDLK_END:
            f.MoveCaret(f.text.size(), shift);
            return true;
        case SDLK_LEFT:
        case SDLK_RIGHT: {
            // Right in left-to-right text and left in right-to-left text go onward; the other two
            // pairs go back.
            const bool onward = (key == SDLK_RIGHT) != rtl;
            // Without Shift an arrow drops the selection and lands on its edge: with the anchor at
            // 2 and the caret at 5, onward gives 5 and back gives 2.
            if (f.HasSelection() && !shift)
                f.MoveCaret(
                    onward ? std::max(f.caret, f.selectionAnchor) : std::min(f.caret, f.selectionAnchor),
                    false);
            else
                f.MoveCaret(onward ? f.NextBoundary(f.caret) : f.PreviousBoundary(f.caret), shift);
            return true;
        }
        default:
            break;
    }
    if (!control) return false;
    switch (key) {
        case SDLK_a:
            f.SelectAll();
            return true;
        case SDLK_c:
            if (f.HasSelection()) Clipboard::SetText(f.SelectedText());
            return true;
        case SDLK_x:
            // With nothing selected, EraseBackward would act as Backspace does and take away text
            // that was never copied.
            if (!f.HasSelection()) return true;
            Clipboard::SetText(f.SelectedText());
            f.EraseBackward();
            return true;
        case SDLK_v:
            f.Insert(OneLine(Clipboard::GetText()));
            return true;
        default:
            return false;
    }
}

// The first call of a press finds the field and keeps it in selecting_; later calls stay with it
// even when the pointer leaves its box. A press elsewhere leaves selecting_ empty, so its drag
// goes to the engine.
void FrontEnd::PlaceCaret(SDL_FPoint pixel, bool extend) {
    if (!mouseDown_) return;
    const ScreenMap map = InputMap();
    InputField* field = selecting_.get();
    if (!field) {
        SceneObject* hit = Input::HitTest(map.ToWorld(pixel.x, pixel.y));
        field = hit ? hit->GetComponent<InputField>() : nullptr;
        if (!field || !field->isActiveAndEnabled()) return;
        selecting_ = field->WeakRef<InputField>();
    }
    if (!EnsureDrawing() || !text_) return;
    const SceneObject& o = field->gameObject();
    const Vector3 scale = o.WorldScale();
    const SDL_FPoint centre = map.ToPixel(o.LocalToWorld({}));
    // Text width and height are worked out in window pixels, the units of the pointer: field size
    // times world scale times pixels per world unit, times the share the text takes. abs is for
    // mirrored objects, whose scale is negative. The pointer is then measured from the field's
    // centre.
    const float inner = field->size.x * std::abs(scale.x) * map.scale * InputField::kTextWidth;
    const int px = static_cast<int>(
        std::lround(field->size.y * std::abs(scale.y) * map.scale * InputField::kTextHeight));
    field->MoveCaret(TypedOffsetAt(*text_, field->text, px, inner, pixel.x - centre.x), extend);
}

void FrontEnd::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            WindowFocus::Gained();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A release outside an unfocused window never arrives; end the press here instead.
            if (mouseDown_ || finger_ != -1) {
                // Cleared before the release is passed on, so a late release event for the same
                // press is ignored. The event has no position, so the last known one is used.
                mouseDown_ = false;
                finger_ = -1;
                PointerUp(Input::touchPosition);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Asks the window itself, since one of these events may come while it is still
            // minimised or hidden.
            visible_ = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
            damaged_ = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
            RememberPlacement();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            RememberPlacement();
            damaged_ = true;
            break;
        default:
            break;
    }
}

void FrontEnd::Render() {
    if (!open_ || options_.headless || !canvas_) return;
    // Comes before the visibility test, so sound is kept going while the window is minimised.
    if (audio_) audio_->Update();
    if (window_ && !visible_) return;
    ++frame_;
    const std::vector<const SceneObject*> roots{&SceneManager::Root(), &SceneManager::Persistent()};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(canvas_->renderer(), &w, &h);
    if (window_) {
        const SceneLook look = SceneDrawer::Look(ScreenMap::For(w, h), roots, frame_);
        if (!redraw_.ShouldDraw(look.hash, damaged_)) return;
        // The remembered widgets describe a picture that is lost, so no rectangle may be built on
        // them; this frame is drawn whole.
        if (damaged_) partial_.Forget();
        damaged_ = false;
        // True means that the window already shows this frame; false falls through to the whole
        // drawing below, which covers anything the attempt left behind.
        if (RenderRegion(look, roots, w, h)) return;
    }
    std::vector<DrawnWidget> drawn;
    canvas_->Begin(kBackground);
    SceneDrawer::Draw(*canvas_, roots, frame_, presentsRegions_ ? &drawn : nullptr, &partial_.last());
    canvas_->End();
    SDL_RenderPresent(canvas_->renderer());
    // Kept after presenting, because the next RenderRegion compares against what the window shows.
    if (presentsRegions_) partial_.Keep(std::move(drawn), w, h);
}

// Each false return comes before partial_.Keep, so a given-up attempt does not count as the shown
// frame.
bool FrontEnd::RenderRegion(const SceneLook& look, const std::vector<const SceneObject*>& roots, int w,
                            int h) {
    if (!presentsRegions_) return false;
    // The frames RedrawGate adds after a change let pictures settle; after a spinner's step nothing has to.
    if (partial_.Shown(look.widgets, w, h)) return true;
    const std::optional<SDL_Rect> region = partial_.Region(look.widgets, w, h);
    if (!region) return false;
    std::vector<DrawnWidget> drawn;
    canvas_->Begin(kBackground, &*region);
    SceneDrawer::Draw(*canvas_, roots, frame_, &drawn, &partial_.last());
    canvas_->End();
    // A spinner that drew past the rectangle: the frame is drawn whole over it.
    if (!partial_.Inside(drawn, *region)) return false;
    // SDL's renderer queues its drawing; without the flush the window surface could still lack it
    // when the rectangle is copied to the screen.
    SDL_RenderFlush(canvas_->renderer());
    if (SDL_UpdateWindowSurfaceRects(window_, &*region, 1) != 0) return false;
    partial_.Keep(std::move(drawn), w, h);
    ++partialFrames_;
    lastRegion_ = *region;
    return true;
}

// An offscreen run draws into its own surface; a window or a headless run uses snapshot_, so the
// window's picture is not touched. Fails when nothing is open, unless the last options were
// headless.
bool FrontEnd::Screenshot(const std::string& pngPath) {
    Canvas* target = nullptr;
    if (canvas_ && canvas_->surface()) {
        target = canvas_.get();
    } else {
        if (!options_.headless && !canvas_) return false;
        if (!EnsureDrawing()) return false;
        int w = options_.width > 0 ? options_.width : 1080, h = options_.height > 0 ? options_.height : 1920;
        if (canvas_) SDL_GetRendererOutputSize(canvas_->renderer(), &w, &h);
        // Kept between screenshots and remade only for another size, so its cached pictures can
        // serve again.
        if (!snapshot_ || snapshot_->surface()->w != w || snapshot_->surface()->h != h)
            snapshot_ = MakeSurfaceCanvas(w, h);
        if (!snapshot_) return false;
        target = snapshot_.get();
    }
    // Drawn twice so that every picture is rasterised at the size it is shown.
    for (int pass = 0; pass < 2; ++pass) {
        target->Begin(kBackground);
        // frame_ is not advanced, so both passes are drawn for the same frame number as the last
        // Render.
        SceneDrawer::Draw(*target, {&SceneManager::Root(), &SceneManager::Persistent()}, frame_);
        target->End();
        SDL_RenderPresent(target->renderer());
    }
    if (IMG_SavePNG(target->surface(), pngPath.c_str()) != 0) {
        Log::Error("front end: cannot write " + pngPath + ": " + IMG_GetError());
        return false;
    }
    Log::Debug("front end: screenshot written to " + pngPath);
    return true;
}
