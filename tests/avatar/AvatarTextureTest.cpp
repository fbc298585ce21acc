/*
 * Checks how the texture manager turns a folder of picture files into a layer list and an item
 * list, and what lookups return. The fixture gives each test an empty temporary folder named after
 * it; the test fills that folder with Touch, loads it and compares the lists as text. Teardown
 * deletes the folder and resets the log sink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "avatar/TextureManager.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Flattens each texture to "name=textureName", so one vector comparison covers both fields and the
// order of the list.
std::vector<std::string> Names(const std::vector<Controller::Texture>& textures) {
    std::vector<std::string> out;
    for (const auto& t : textures) out.push_back(t.name + "=" + t.textureName);
    return out;
}

class AvatarTextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pw-avatar-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed before its teardown may have left files here, and they would be
        // loaded along with the new ones.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        // The missing-folder test installs a sink that captures a local vector by reference, so
        // the sink must not outlive that test.
        Log::SetSink(nullptr);
    }
    void Touch(const std::string& file) { std::ofstream(dir / file) << "<svg/>"; }

    fs::path dir;
};

TEST_F(AvatarTextureTest, LayersAndIconsComeFromTheirPrefixes) {
    // Avatar_hair_02 exists as svg and as png, yet one entry is expected for it. Avatar_.svg has
    // no name left after the prefix, and AvatarFrame.svg lacks the underscore.
    for (const char* file : {"Avatar_hair_01.svg", "Avatar_hair_01-d.svg", "Avatar_hair_02.svg",
                             "Avatar_hair_02.png", "AvatarIcon_Hair.svg", "AvatarIcon_hair_02.png",
                             "Avatar_.svg", "Avatar.svg", "AvatarFrame.svg", "Avatar_notes.txt", "Coin.svg"})
        Touch(file);
    // A directory whose name fits the prefix and the extension must not be listed as a picture.
    fs::create_directories(dir / "Avatar_folder.svg");
    Controller::TextureManager textures;
    textures.Load(dir.string());

    EXPECT_EQ(Names(textures.avatarTextures()),
              (std::vector<std::string>{"hair_01=Avatar_hair_01", "hair_01-d=Avatar_hair_01-d",
                                        "hair_02=Avatar_hair_02"}));
    // An item without an icon of its own shows its layer picture; a hat variant is never an icon.
    EXPECT_EQ(Names(textures.avatarItemTextures()),
              (std::vector<std::string>{"Hair=AvatarIcon_Hair", "hair_02=AvatarIcon_hair_02",
                                        "hair_01=Avatar_hair_01"}));
}

TEST_F(AvatarTextureTest, LooksUpExactNamesOnly) {
    Touch("Avatar_hair_01.svg");
    Touch("AvatarIcon_Hair.svg");
    Controller::TextureManager textures;
    textures.Load(dir.string());

    ASSERT_NE(textures.GetAvatarTexture("hair_01"), nullptr);
    EXPECT_EQ(textures.GetAvatarTexture("hair_01")->textureName, "Avatar_hair_01");
    // Near misses: other case, trailing space, shortened name, path, name with its prefix, and
    // "Hair", which exists here only as an icon.
    for (const char* name :
         {"Hair_01", "hair_01 ", "hair_0", "", "../Avatar_hair_01", "Avatar_hair_01", "Hair"})
        EXPECT_EQ(textures.GetAvatarTexture(name), nullptr) << name;
    EXPECT_NE(textures.GetAvatarItemTexture("Hair"), nullptr);
    EXPECT_EQ(textures.GetAvatarItemTexture("hair"), nullptr);
}

TEST_F(AvatarTextureTest, AMissingFolderIsLoggedAndLeavesNoPictures) {
    // The first load fills the lists, so finding them empty later proves that the failed load
    // cleared them.
    Touch("Avatar_hair_01.svg");
    Controller::TextureManager textures;
    textures.Load(dir.string());
    std::vector<std::string> warnings;
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    textures.Load((dir / "missing").string());
    EXPECT_TRUE(textures.avatarTextures().empty());
    EXPECT_TRUE(textures.avatarItemTextures().empty());
    EXPECT_EQ(textures.GetAvatarTexture("hair_01"), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
