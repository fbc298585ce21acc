/*
 * Puts hair and hats on an avatar through the editor's manager and reads back which hair picture
 * the model then shows. A hat counts by its name alone: one that begins with "hat" in any letter
 * case switches the hair to its "-d" picture, and others leave it plain. The fixture builds the
 * small set of widgets the manager binds to, over a temporary folder of pictures.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "AvatarFixture.h"
#include "avatar/AvatarManager.h"
#include "engine/UiScreen.h"
#include "net/GameConstant.h"
#include "net/models/User.h"

namespace {

using T = AvatarContentType;
namespace fs = std::filesystem;

// The editor's preview over a sprite folder whose hats are named in odd letter cases.
class AvatarHairTest : public AvatarFixture {
  protected:
    // The base SetUp runs first because it clears the scene and makes the texture manager used
    // below. The process id in the folder's name keeps test processes running side by side apart.
    void SetUp() override {
        AvatarFixture::SetUp();
        dir = fs::temp_directory_path() / ("avatar-hair-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // One drawing is copied under each name, so the names are all that differ.
        const fs::path art = fs::path(kSprites) / "Avatar_hat_01.svg";
        for (const char* name : {"hair_01", "hair_01-d", "hat_01", "Hat_02", "HAT7", "cap_02", "xhat"})
            fs::copy_file(art, dir / (std::string("Avatar_") + name + ".svg"),
                          fs::copy_options::overwrite_existing);
        textures->Load(dir.string());
        GameConstant::Avatars.clear();
        Models::User::SetInstance({});
        SceneObject& go = SceneManager::Root().AddChild("Editor");
        // The editor's preview, its price and its three lists; no service: nothing here is saved.
        model = &BuildAvatarView(go, "AvatarModel", {0, 0}, 400);
        go.AddChild("PriceLabel").AddComponent<Label>();
        for (const char* grid : {"ContentGrid", "ItemGrid", "ColorGrid"})
            go.AddChild(grid).AddComponent<Grid>();
        go.AddChild("SaveButton").AddComponent<Button>();
        manager = &go.AddComponent<AvatarManager>(Services{});
        manager->Bind(UiScreen(go, "hair test"), {}, {}, {});
    }
    void TearDown() override {
        fs::remove_all(dir);
        AvatarFixture::TearDown();
    }
    std::string Hair() const { return model->GetAvatarItemAsset(T::HAIR)->pictureName(); }

    fs::path dir;
    AvatarManager* manager = nullptr;
    AvatarModel* model = nullptr;
};

TEST_F(AvatarHairTest, AHatWhoseNameBeginsWithHatInAnyCaseSwapsTheHairToItsVariant) {
    // "xhat" and "no_such_hat" hold the word but do not begin with it; the latter has no picture
    // in the folder either.
    const std::pair<const char*, const char*> cases[] = {
        {"hat_01", "hair_01-d"}, {"Hat_02", "hair_01-d"}, {"HAT7", "hair_01-d"},
        {"cap_02", "hair_01"},   {"xhat", "hair_01"},     {"no_such_hat", "hair_01"},
    };
    const Color red{1, 0, 0, 1};
    for (const auto& [hat, hair] : cases) {
        manager->Build("hair_01", T::HAIR, red);
        manager->Build(hat, T::HAT, Color::White());
        EXPECT_EQ(Hair(), hair) << hat;
        // HasHat follows the name rule too: with cap_02 on the hat layer it is false.
        EXPECT_EQ(manager->HasHat(), std::string(hair) == "hair_01-d") << hat;
        EXPECT_EQ(model->GetAvatarItemAsset(T::HAIR)->tint(), red) << "the swap keeps the tint";
        // Taking the hat off again brings the plain hair back.
        manager->Build("cap_02", T::HAT, Color::White());
        EXPECT_EQ(Hair(), "hair_01") << hat;
    }
}

TEST_F(AvatarHairTest, AHairPutOnUnderAHatShowsItsVariantAndNoHairStaysEmpty) {
    manager->Build("Hat_02", T::HAT, Color::White());
    EXPECT_EQ(Hair(), "") << "a hat leaves an empty hair layer alone";
    manager->Build("hair_01", T::HAIR, Color::White());
    // The order does not matter: hair put on after the hat gets the variant as well.
    EXPECT_EQ(Hair(), "hair_01-d");
    EXPECT_EQ(manager->LastColor(), Color::White());
}

}  // namespace
