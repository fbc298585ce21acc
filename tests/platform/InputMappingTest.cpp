/*
 * Pushes hand-made SDL events into SDL's own queue and checks what arrives at the objects of an
 * offscreen front end. The helpers turn a world point into a pixel, queue the event and let
 * PumpEvents drain the queue, which is when buttons, dragged points, lists and input fields react.
 * A queued event has no effect until that call, so a test may queue a whole gesture and pump once.
 * The front end has to be opened first, as the mapping between pixels and world units depends on
 * the window's size.
 */
#include <gtest/gtest.h>

#include "FrontEndFixture.h"
#include "engine/Widgets.h"
#include "platform/Clipboard.h"

namespace {
// Records the pointer notifications its object receives.
class PointerLog : public Behaviour {
  public:
    int clicks = 0, dragEnds = 0;
    Vector2 dragged;
    void OnClick() override { ++clicks; }
    // Adds the deltas up, so a test can compare the whole way dragged however many moves it took.
    void OnDrag(Vector2 delta) override { dragged = dragged + delta; }
    void OnDragEnd() override { ++dragEnds; }
};

class FrontEndInput : public FrontEndFixture {
  protected:
    // Only queues the event; the caller pumps. The pixel is cut to whole numbers, so a point may
    // land slightly off the world position asked for, which is why the drag test allows a
    // tolerance.
    void PushMouse(Uint32 type, SDL_FPoint px) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(px.x);
            e.motion.y = static_cast<int>(px.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(px.x);
            e.button.y = static_cast<int>(px.y);
        }
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on an error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Click(Vector2 world) {
        SDL_FPoint px = frontEnd.WorldToPixel(world);
        // Press and release fall on the same pixel and are handled by one pump, so nothing counts
        // as a drag.
        PushMouse(SDL_MOUSEBUTTONDOWN, px);
        PushMouse(SDL_MOUSEBUTTONUP, px);
        ASSERT_TRUE(frontEnd.PumpEvents());
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        frontEnd.PumpEvents();
    }
    void Type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event's text is a small fixed array and a longer string is cut to fit, so long text
        // has to be typed in several calls.
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        SDL_PushEvent(&e);
        frontEnd.PumpEvents();
    }
    // A 100 x 100 button at a world point, counting its clicks.
    int& AddButton(const std::string& name, Vector2 at, SceneObject* parent = nullptr) {
        // With a parent, `at` is a position local to it and not a world point.
        SceneObject& o = Add(name, at, parent);
        o.AddComponent<BoxCollider>().size = {100, 100};
        auto& b = o.AddComponent<Button>();
        // The counter is owned jointly by the button's callback and by the fixture, so the
        // returned reference stays valid for the whole test even if the button goes away.
        auto counter = std::make_shared<int>(0);
        b.onClick.push_back([counter] { ++*counter; });
        counters_.push_back(counter);
        return *counter;
    }
    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(FrontEndInput, MapsPixelsToWorldUnitsWithTheOriginAtTheBottomLeft) {
    // The scale is 540 / 1080 = 0.5, so the picture is 540 x 960 and the other 240 pixels split
    // into 120 above and 120 below. World y 0 is therefore at pixel 1200 - 120 = 1080, and world y
    // 1920 at pixel 120.
    OpenOffscreen(540, 1200);  // taller than 9:16: letterboxed above and below
    struct Case {
        Vector2 world;
        SDL_FPoint px;
    } cases[] = {{{0, 0}, {0, 1080}}, {{1080, 1920}, {540, 120}}, {{540, 960}, {270, 600}}};
    for (auto c : cases) {
        SDL_FPoint px = frontEnd.WorldToPixel(c.world);
        EXPECT_NEAR(px.x, c.px.x, 0.01) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(px.y, c.px.y, 0.01) << c.world.x << "," << c.world.y;
        Vector2 back = frontEnd.PixelToWorld(c.px.x, c.px.y);
        EXPECT_NEAR(back.x, c.world.x, 0.01);
        EXPECT_NEAR(back.y, c.world.y, 0.01);
    }
}

TEST_F(FrontEndInput, AMouseClickReachesTheButtonUnderIt) {
    OpenOffscreen();
    int& left = AddButton("Left", {200, 1500});
    int& right = AddButton("Right", {800, 1500});
    Click({210, 1490});
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    Click({500, 1500});  // between them
    EXPECT_EQ(left + right, 1);
    Click({790, 1540});
    EXPECT_EQ(right, 1);
}

TEST_F(FrontEndInput, APressWhoseReleaseWasLostDoesNotBlockTheNext) {
    OpenOffscreen();
    int& first = AddButton("First", {200, 1500});
    int& second = AddButton("Second", {800, 1500});
    // Pressed and pumped with no release, as if the release had gone missing.
    PushMouse(SDL_MOUSEBUTTONDOWN, frontEnd.WorldToPixel({200, 1500}));
    ASSERT_TRUE(frontEnd.PumpEvents());
    Click({800, 1500});
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);  // the lost release came back over the first button

    // Here the loss of focus ends the press by itself, so nothing is held even before the next
    // press comes.
    PushMouse(SDL_MOUSEBUTTONDOWN, frontEnd.WorldToPixel({200, 1500}));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    ASSERT_TRUE(frontEnd.PumpEvents());
    EXPECT_EQ(Input::Pressed(), nullptr);
    Click({800, 1500});
    EXPECT_EQ(second, 2);
}

TEST_F(FrontEndInput, AClickReachesAButtonOnABoardTurnedHalfAround) {
    OpenOffscreen();
    SceneObject& board = Add("Board", {540, 960});
    board.transform.localRotation = 180;
    // Local (-300, -400) of the turned board is world (840, 1360).
    int& tile = AddButton("Tile", {-300, -400}, &board);
    // Where the tile would be if the half turn were ignored: (540 - 300, 960 - 400).
    Click({240, 560});
    EXPECT_EQ(tile, 0);
    Click({840, 1360});
    EXPECT_EQ(tile, 1);
}

TEST_F(FrontEndInput, ADragSendsDragDeltasAndOneDragEndInsteadOfAClick) {
    OpenOffscreen();
    SceneObject& point = Add("WallPoint", {540, 960});
    point.AddComponent<BoxCollider>().size = {80, 80};
    auto& log = point.AddComponent<PointerLog>();
    PushMouse(SDL_MOUSEBUTTONDOWN, frontEnd.WorldToPixel({540, 960}));
    // The moves are 20 and then 80 units. Their sum of 100 is checked, so the part travelled
    // before the drag was recognised must not be lost.
    PushMouse(SDL_MOUSEMOTION, frontEnd.WorldToPixel({560, 960}));
    PushMouse(SDL_MOUSEMOTION, frontEnd.WorldToPixel({640, 960}));
    PushMouse(SDL_MOUSEBUTTONUP, frontEnd.WorldToPixel({640, 960}));
    ASSERT_TRUE(frontEnd.PumpEvents());
    EXPECT_EQ(log.dragEnds, 1);
    EXPECT_EQ(log.clicks, 0);
    EXPECT_NEAR(log.dragged.x, 100, 2.5);  // both moves, in world units (two pixels a unit here)
    EXPECT_NEAR(log.dragged.y, 0, 2.5);
    EXPECT_FALSE(Input::Dragging());
}

TEST_F(FrontEndInput, TheMouseWheelScrollsTheListUnderThePointer) {
    OpenOffscreen();
    SceneObject& list = Add("List", {540, 960});
    auto& scroll = list.AddComponent<ScrollView>();
    scroll.size = {400, 200};
    // The rows are 100 high with centres from 50 down to -350, so they reach from 100 to -400.
    // That is 500 units in a view of 200, which leaves 300 to scroll.
    for (int i = 0; i < 5; ++i) AddButton("Row" + std::to_string(i), {0, 50.0f - 100.0f * i}, &list);
    auto wheel = [&](Vector2 at, int notches) {
        SDL_FPoint px = frontEnd.WorldToPixel(at);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        // The event carries its own pointer position, so no mouse move is needed before it.
        e.wheel.mouseX = static_cast<Sint32>(px.x);
        e.wheel.mouseY = static_cast<Sint32>(px.y);
        SDL_PushEvent(&e);
        frontEnd.PumpEvents();
    };
    wheel({540, 960}, -1);  // a notch down shows what lies below
    EXPECT_EQ(scroll.offset.y, 120);
    wheel({540, 1500}, -1);  // not over the list
    EXPECT_EQ(scroll.offset.y, 120);
    // One notch is 120 units, so five more would give 120 + 600 = 720; the offset stops at 300.
    // The nine notches back stop at 0 in the same way.
    wheel({540, 960}, -5);
    EXPECT_EQ(scroll.offset.y, 300);  // the last row's bottom edge reached the view's
    wheel({540, 960}, 9);
    EXPECT_EQ(scroll.offset.y, 0);
}

TEST_F(FrontEndInput, ATouchIsAPressLikeTheMouse) {
    OpenOffscreen();
    int& button = AddButton("Button", {540, 480});
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // Touch positions are fractions of the window counted from the top left, so 0.75 down leaves a
    // quarter of 1920 below it.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.75f;  // world y 480
    SDL_PushEvent(&e);
    // The same event is reused, so the release keeps the finger id and the place of the press.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    frontEnd.PumpEvents();
    EXPECT_EQ(button, 1);
}

TEST_F(FrontEndInput, EscapeIsTheBackKeyAndClosingTheWindowEndsTheLoop) {
    OpenOffscreen();
    int backs = 0;
    Input::OnBack().Add([&] { ++backs; });
    Key(SDLK_ESCAPE);
    EXPECT_EQ(backs, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // False tells the caller's loop to stop.
    EXPECT_FALSE(frontEnd.PumpEvents());
}

TEST_F(FrontEndInput, TypedTextGoesToTheSelectedInputFieldOnly) {
    OpenOffscreen();
    SceneObject& nameBox = Add("NameInput", {540, 1200});
    nameBox.AddComponent<BoxCollider>().size = {600, 100};
    auto& field = nameBox.AddComponent<InputField>();
    field.size = {600, 100};
    // The name typed below has six letters but takes twelve bytes in UTF-8, so a limit counted in
    // bytes would cut it in half.
    field.characterLimit = 6;
    std::string submitted;
    field.onSubmit.Add([&](const std::string& t) { submitted = t; });

    Type("x");
    EXPECT_EQ(field.text, "");  // not selected yet
    Click({540, 1200});
    ASSERT_TRUE(field.selected);
    Type("علی");
    Type("رضا");
    EXPECT_EQ(field.text, "علیرضا");
    Type("!");
    EXPECT_EQ(field.text, "علیرضا");  // the limit counts letters, not bytes
    // Has to remove a whole letter of two bytes; taking one byte would leave broken UTF-8.
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "علیرض");
    Key(SDLK_RETURN);
    EXPECT_EQ(submitted, "علیرض");
    EXPECT_FALSE(field.selected);

    // The field still holds five letters, so there is room for one more: the letter before the
    // line break.
    Clipboard::SetText("ی\nزاده");
    Click({540, 1200});
    Key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field.text, "علیرضی");  // pasted on one line, cut to the limit
    Click({540, 300});                // elsewhere: no longer typing into the field
    EXPECT_FALSE(field.selected);
    Type("z");
    EXPECT_EQ(field.text, "علیرضی");
}

// The keys and the mouse edit a field as in any desktop field: select all, copy, cut, paste, Home and
// End (with Shift to select), the arrows, Delete, and a drag that selects.
TEST_F(FrontEndInput, FieldsEditWithTheDesktopKeysAndSelectWithTheMouse) {
    OpenOffscreen();
    SceneObject& box = Add("CodeInput", {540, 1200});
    box.AddComponent<BoxCollider>().size = {800, 100};
    auto& field = box.AddComponent<InputField>();
    field.size = {800, 100};
    // "hello world" has 11 letters; the "X" and the "!" bring it to exactly 13, so the "?" is
    // refused.
    field.characterLimit = 13;
    Click({540, 1200});
    ASSERT_TRUE(field.selected);
    Type("hello world");

    Key(SDLK_a, KMOD_LCTRL);
    Key(SDLK_c, KMOD_LCTRL);
    EXPECT_EQ(Clipboard::GetText(), "hello world");
    // Everything is still selected after the copy. Home has to drop the selection, or the "X"
    // would replace the text and not go in front of it.
    Key(SDLK_HOME);
    Type("X");
    Key(SDLK_END);
    Type("!");
    EXPECT_EQ(field.text, "Xhello world!");
    Type("?");
    EXPECT_EQ(field.text, "Xhello world!") << "the limit holds wherever the caret stands";
    // Left puts the caret between "d" and "!". Backspace then takes the "d" and Delete the "!".
    Key(SDLK_LEFT);
    Key(SDLK_BACKSPACE);
    Key(SDLK_DELETE);
    EXPECT_EQ(field.text, "Xhello worl");
    // The caret stands at the end after those deletions, so selecting back to the start covers the
    // whole text.
    Key(SDLK_HOME, KMOD_LSHIFT);
    EXPECT_EQ(field.SelectedText(), "Xhello worl");
    Key(SDLK_x, KMOD_LCTRL);
    EXPECT_EQ(field.text, "");
    EXPECT_EQ(Clipboard::GetText(), "Xhello worl");
    // The first paste fills 11 of the 13 places, and the second has room for "Xh" only.
    Key(SDLK_v, KMOD_LCTRL);
    Key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field.text, "Xhello worlXh") << "pasted twice, cut to the limit";

    // A press at the text's start puts the caret there; a drag from there to past its end selects it all.
    field.SetText("abc def");
    // The text area takes the share kTextWidth of the field's width, centred on 540; one unit is
    // added to press just inside its left edge.
    const float left = 540 - field.size.x * InputField::kTextWidth / 2 + 1;
    PushMouse(SDL_MOUSEBUTTONDOWN, frontEnd.WorldToPixel({left, 1200}));
    PushMouse(SDL_MOUSEBUTTONUP, frontEnd.WorldToPixel({left, 1200}));
    frontEnd.PumpEvents();
    Type("Z");
    EXPECT_EQ(field.text, "Zabc def");
    PushMouse(SDL_MOUSEBUTTONDOWN, frontEnd.WorldToPixel({left, 1200}));
    // The field reaches from 140 to 940, so 900 is still inside it but well past the end of the
    // short text.
    PushMouse(SDL_MOUSEMOTION, frontEnd.WorldToPixel({900, 1200}));
    PushMouse(SDL_MOUSEBUTTONUP, frontEnd.WorldToPixel({900, 1200}));
    frontEnd.PumpEvents();
    EXPECT_TRUE(field.selected);
    EXPECT_EQ(field.SelectedText(), "Zabc def");
    Type("q");
    EXPECT_EQ(field.text, "q") << "typing replaces the selection";
}
}  // namespace
