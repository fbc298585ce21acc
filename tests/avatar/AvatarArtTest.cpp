/*
 * Holds the avatar pictures of the source tree against the server's catalogue and against what the
 * front end really draws. The first test has node print the seed catalogue, looks up every item
 * and category in the texture manager and asks a SpriteLibrary whether the picture is a vector
 * sprite of the expected square size. The second opens an offscreen front end, builds an avatar
 * view in the scene and compares single pixels of each rendered frame. Node must be runnable from
 * the shell, and a scene change shows in the pixels only after another Render.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AvatarFixture.h"
#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/SpriteLibrary.h"

namespace {

struct CatalogueItem {
    std::string category;
    int contentType;
    std::string name;
};

// The dev server's seed catalogue, read by node from its own source file.
std::vector<CatalogueItem> ServerCatalogue(std::vector<std::string>* categories) {
    // The shell gets the script in double quotes, so the script's own strings use single quotes.
    // The cd is needed because node -e resolves a relative require from the working directory.
    std::string command = "cd '" PW_SOURCE_DIR
                          "' && node -e \"process.stdout.write(JSON.stringify("
                          "require('./server/src/catalog.js').AVATAR_CONTENTS))\"";
    // A stream from popen has to be closed with pclose, hence the custom deleter; it isn't called
    // when popen returned null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (pipe) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    }
    std::vector<CatalogueItem> items;
    // With exceptions off, empty or broken output parses to a discarded value. That is not an
    // array, so the caller gets empty lists and its category count check stops the test.
    auto contents = nlohmann::json::parse(text, nullptr, false);
    if (!contents.is_array()) return items;
    for (const auto& content : contents) {
        // The name is recorded once per category, before its items, so a category without items
        // still has its icon checked.
        categories->push_back(content.at("name").get<std::string>());
        for (const auto& item : content.at("items"))
            items.push_back({content.at("name"), content.at("contentType"), item.at(0).get<std::string>()});
    }
    return items;
}

class AvatarArtTest : public AvatarFixture {};

TEST_F(AvatarArtTest, EveryCatalogueItemHasLayerAndIconArtThatTheFrontEndDraws) {
    std::vector<std::string> categories;
    std::vector<CatalogueItem> items = ServerCatalogue(&categories);
    ASSERT_EQ(categories.size(), 11u) << "could not read the server's avatar catalogue";
    ASSERT_GE(items.size(), 11u);

    SpriteLibrary sprites(kSprites);
    // A sprite passes only if it exists, is a vector picture and is exactly size by size units.
    auto drawable = [&](const std::string& sprite, int size) {
        SDL_Point natural = sprites.NaturalSize(sprite);
        return sprites.Has(sprite) && sprites.IsVector(sprite) && natural.x == size && natural.y == size;
    };
    for (const CatalogueItem& item : items) {
        SCOPED_TRACE(item.name);
        std::vector<std::string> layers = {item.name};
        // Hair is drawn from two pictures, so hair_01 also needs hair_01-d, the one shown under a
        // hat.
        if (item.contentType == static_cast<int>(AvatarContentType::HAIR)) layers.push_back(item.name + "-d");
        for (const std::string& layer : layers) {
            const Controller::Texture* texture = textures->GetAvatarTexture(layer);
            ASSERT_NE(texture, nullptr) << layer;
            // One square canvas for every layer, so that the layers line up.
            EXPECT_TRUE(drawable(texture->textureName, 512)) << texture->textureName;
        }
        // Icons go by the catalogue name alone; a -d variant is not asked for one.
        const Controller::Texture* icon = textures->GetAvatarItemTexture(item.name);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(drawable(icon->textureName, 256)) << icon->textureName;
    }
    for (const std::string& category : categories) {
        const Controller::Texture* icon = textures->GetAvatarItemTexture(category);
        ASSERT_NE(icon, nullptr) << category;
        EXPECT_TRUE(drawable(icon->textureName, 256)) << icon->textureName;
    }
    // Only hair has hat variants, and every layer picture belongs to the catalogue.
    for (const Controller::Texture& t : textures->avatarTextures()) {
        // Cuts the two characters of the suffix: hair_01-d gives hair_01. A plain name then
        // matches an item of any type, while a name that was cut needs a hair item, so a picture
        // called hat_01-d would fail.
        std::string item = t.name.ends_with("-d") ? t.name.substr(0, t.name.size() - 2) : t.name;
        bool known = false;
        for (const CatalogueItem& c : items)
            known |= c.name == item &&
                     (item == t.name || c.contentType == static_cast<int>(AvatarContentType::HAIR));
        EXPECT_TRUE(known) << t.name;
    }
}

struct Rgb {
    int r, g, b;
};

class AvatarDrawTest : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        FrontEnd::Options options;
        options.offscreen = true;
        options.width = 540;
        options.height = 960;
        options.assetsDir = PW_SOURCE_DIR "/assets";
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws with a front
        // end that did not open.
        ASSERT_TRUE(frontEnd.Open(options));
    }
    void TearDown() override {
        // The front end closes before the base class shuts the scene down, the reverse of SetUp.
        frontEnd.Close();
        AvatarFixture::TearDown();
    }
    // The pixel at a point of the 512 x 512 layer canvas of a view drawn 512 units wide at (540, 960).
    Rgb AtCanvas(int x, int y) {
        // Canvas y runs down while world y runs up, hence the minus. Canvas (0, 0) is world (284,
        // 1216), and (256, 256) is the view's centre (540, 960).
        SDL_FPoint p = frontEnd.WorldToPixel({540.0f - 256 + x, 960.0f + 256 - y});
        SDL_Surface* s = frontEnd.surface();
        SDL_LockSurface(s);
        // The pitch counts bytes, so the row offset is added to a byte pointer first and only then
        // is the row indexed in 32-bit pixels.
        Uint32 px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<int>(p.y) * s->pitch)[static_cast<int>(p.x)];
        SDL_UnlockSurface(s);
        Uint8 r, g, b;
        SDL_GetRGB(px, s->format, &r, &g, &b);
        return {r, g, b};
    }
    static bool Near(Rgb c, Rgb want) {
        // The three differences are summed: 9 off in every channel gives 27 and passes, 10 off
        // gives 30 and fails.
        return std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < 30;
    }

    FrontEnd frontEnd;
};

TEST_F(AvatarDrawTest, LayersAreTintedAndStackedAsTheFigureIsWorn) {
    AvatarModel& model = BuildAvatarView(SceneManager::Root(), "Avatar", {540, 960}, 512);
    using T = AvatarContentType;
    model.Build({{0, T::BODY, "body_01", "F2D3B3", true}, {0, T::HAIR, "hair_01", "00FF00", true}});
    frontEnd.Render();
    EXPECT_TRUE(Near(AtCanvas(180, 290), {0xF2, 0xD3, 0xB3}));  // cheek
    EXPECT_TRUE(Near(AtCanvas(240, 110), {0, 255, 0}));         // hair, drawn over the head

    // This overload changes one layer and leaves the body and hair as they were.
    model.Build("hat_01", T::HAT, {1, 0, 0, 1});
    frontEnd.Render();
    EXPECT_TRUE(Near(AtCanvas(240, 110), {255, 0, 0}));  // the hat covers the hair
    EXPECT_TRUE(Near(AtCanvas(180, 290), {0xF2, 0xD3, 0xB3}));

    // An empty name empties the hat layer, so the next picture shows the hair variant with nothing
    // over it.
    model.Build("", T::HAT, Color::White());
    model.Build("hair_01-d", T::HAIR, {0, 1, 0, 1});
    frontEnd.Render();
    // The hat variant keeps only what shows below the brim: the crown shows the head again.
    EXPECT_TRUE(Near(AtCanvas(240, 110), {0xF2, 0xD3, 0xB3}));
    EXPECT_TRUE(Near(AtCanvas(145, 190), {0, 255, 0}));
}

}  // namespace
