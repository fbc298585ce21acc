/*
 * Checks that drawn texts are kept and reused correctly: which ones TextCache drops when it is
 * over its budget, which differences make Canvas rasterise a new text, and that labels drawn from
 * kept texts match fresh ones. The first test fills the cache by hand with blank textures, the
 * second compares the textures Canvas returns, and the third compares whole frames.
 */
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "FrontEndFixture.h"
#include "engine/Widgets.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextLayout.h"

namespace {
// A software renderer on a surface of its own, for the textures the cache holds.
struct Target {
    // Declared before the renderer because members are initialised in order and the renderer is
    // made from this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* Texture(int w, int h) const {
        // The pixels are never set; just the size matters to the cache's accounting.
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    }
};

// Keys made here differ by text alone; the font and size are fixed and the other parts keep their
// defaults.
TextCache::Key KeyOf(const std::string& text) {
    TextCache::Key key;
    key.font = "face";
    key.pixelSize = 20;
    key.text = text;
    return key;
}

TEST(TextCache, PastItsBudgetTheTextDrawnLongestAgoGoesFirst) {
    Target t;
    // Room for two 100 x 100 texts and their bookkeeping, not three.
    TextCache cache(2 * 100 * 100 * 4 + 1000);
    // A 100 x 100 texture counts 4 bytes a pixel, 40,000 in all. Two fit in the budget of 81,000
    // with 1,000 left for bookkeeping; a third would need over 120,000.
    cache.Keep(KeyOf("a"), {t.Texture(100, 100), {100, 100}});
    cache.Keep(KeyOf("b"), {t.Texture(100, 100), {100, 100}});
    ASSERT_NE(cache.Find(KeyOf("a")), nullptr);  // "a" is now the more recent
    // Without the Find above, "a" would be the oldest and would go in place of "b".
    cache.Keep(KeyOf("c"), {t.Texture(100, 100), {100, 100}});
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_NE(cache.Find(KeyOf("a")), nullptr);
    EXPECT_EQ(cache.Find(KeyOf("b")), nullptr);
    EXPECT_NE(cache.Find(KeyOf("c")), nullptr);
    EXPECT_LE(cache.bytes(), 2 * 100 * 100 * 4 + 1000u);

    // A text larger than the whole budget is still kept while it is the one drawn.
    cache.Keep(KeyOf("huge"), {t.Texture(300, 300), {300, 300}});
    // 300 x 300 x 4 is 360,000 bytes, far over the budget, so the older texts go and only the
    // newest stays.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_NE(cache.Find(KeyOf("huge")), nullptr);
    // Kept again under the same key, the old texture is let go and counted no more.
    cache.Keep(KeyOf("huge"), {t.Texture(10, 10), {10, 10}});
    EXPECT_EQ(cache.count(), 1u);
    // The new texture counts 400 bytes; a total under 1,000 shows that the 360,000 of the old one
    // were taken off.
    EXPECT_LT(cache.bytes(), 1000u);
    // Must come before the renderer is destroyed: SDL destroys a renderer's textures with it, and
    // the cache would be left holding dead pointers.
    cache.Clear();
    SDL_DestroyRenderer(t.renderer);
    SDL_FreeSurface(t.surface);
}

TEST(TextCache, EveryPartOfTheKeyThatChangesThePixelsMakesANewText) {
    // TTF_Init returns 0 on success, and is called only when the library is not running yet.
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    Target t;
    SpriteLibrary sprites("/nonexistent");
    TextLayout layout(FontLocator::Find());
    ASSERT_TRUE(layout.ok());
    {
        // The canvas draws with a second renderer on the same surface. The block ends the canvas
        // before that surface is freed.
        Canvas canvas(SDL_CreateSoftwareRenderer(t.surface), nullptr, sprites, layout);
        SDL_Point size;
        const std::string text = "سلام hello 12";
        SDL_Texture* first = canvas.Text(text, 30, 0, TextLayout::Align::Center, size);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(canvas.Text(text, 30, 0, TextLayout::Align::Center, size), first) << "kept";
        // A call that found an earlier text would return a pointer already in the set and leave it
        // short of six.
        std::set<SDL_Texture*> made{first};
        made.insert(canvas.Text(text + "!", 30, 0, TextLayout::Align::Center, size));
        made.insert(canvas.Text(text, 31, 0, TextLayout::Align::Center, size));
        made.insert(canvas.Text(text, 30, 80, TextLayout::Align::Center, size));
        // Differs from the call before it by alignment alone, as that one differs from the first
        // by the width of 80.
        made.insert(canvas.Text(text, 30, 80, TextLayout::Align::Right, size));
        made.insert(canvas.Text(text, 30, 0, TextLayout::Align::Center, size, true));
        EXPECT_EQ(made.size(), 6u);
        // A failed text would also count as one more distinct entry, so null is ruled out
        // separately.
        EXPECT_EQ(made.count(nullptr), 0u);
    }
    SDL_DestroyRenderer(t.renderer);
    SDL_FreeSurface(t.surface);
}

class TextCacheDrawing : public FrontEndFixture {};

// Labels drawn from kept texts show exactly what a canvas that rasterises them afresh shows.
TEST_F(TextCacheDrawing, TextsDrawnFromTheCacheArePixelIdenticalToFreshOnes) {
    OpenOffscreen();
    const char* texts[] = {"بازیکن ۱۲", "Player twelve", "یک متن بلندتر که باید در چند خط بشکند"};
    float y = 1600;
    for (const char* text : texts) {
        auto& label = Add(text, {540, y}).AddComponent<Label>();
        label.text = text;
        label.size = {500, 200};
        // Puts the labels at 1600, 1200 and 800; at 200 high, their boxes do not overlap.
        y -= 400;
    }
    // The first frame rasterises the texts and the second draws them from the cache; the second is
    // what gets compared.
    frontEnd.Render();
    frontEnd.Render();
    const std::string file = (assets_ / "fresh.png").string();
    ASSERT_TRUE(frontEnd.Screenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded);
    // The loaded PNG may have another pixel format, and the rows below are compared byte by byte.
    SDL_Surface* fresh = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    SDL_Surface* shown = frontEnd.surface();
    ASSERT_TRUE(fresh);
    // Sizes must match before the comparison, which reads shown's width and height from both
    // surfaces.
    ASSERT_EQ(fresh->w, shown->w);
    ASSERT_EQ(fresh->h, shown->h);
    int differing = 0;
    // Goes row by row because the two surfaces may have different pitches; the result counts
    // differing rows, not pixels.
    for (int row = 0; row < shown->h; ++row)
        differing += std::memcmp(static_cast<Uint8*>(fresh->pixels) + row * fresh->pitch,
                                 static_cast<Uint8*>(shown->pixels) + row * shown->pitch, shown->w * 4) != 0;
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(fresh);
}
}  // namespace
