/*
 * Writes small SVG pictures to a temporary directory and checks that SolidColor gives a colour
 * just for a picture that one opaque colour fills completely.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/SpriteLibrary.h"

namespace {
class SpriteLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("pw-sprites-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& name, const std::string& body) {
        std::ofstream(dir_ / (name + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>" << body << "</svg>";
    }
    std::filesystem::path dir_;
};

TEST_F(SpriteLibraryTest, OnlyAPictureOfOneOpaqueColourAllOverIsSolid) {
    // Each false case spoils the plain square in one way: a second colour in one corner, half
    // opacity, corners cut away, or the right half left empty.
    struct Case {
        const char* name;
        const char* body;
        bool solid;
    } cases[] = {
        {"plain", "<rect width='16' height='16' fill='#336699'/>", true},
        {"twoColours",
         "<rect width='16' height='16' fill='#336699'/><rect width='1' height='1' fill='#fff'/>", false},
        {"seeThrough", "<rect width='16' height='16' fill='#336699' fill-opacity='0.5'/>", false},
        {"roundedCorners", "<rect width='16' height='16' rx='4' fill='#336699'/>", false},
        {"notCovering", "<rect width='8' height='16' fill='#336699'/>", false},
    };
    // The pictures are on disk before the library is made, so the test does not depend on when it
    // reads the directory.
    for (const auto& c : cases) Write(c.name, c.body);
    SpriteLibrary sprites(dir_.string());
    for (const auto& c : cases) {
        const auto colour = sprites.SolidColor(c.name);
        // An ASSERT, because the colour is dereferenced below and may be empty if the answer is
        // wrong.
        ASSERT_EQ(colour.has_value(), c.solid) << c.name;
        if (c.solid) {
            EXPECT_EQ(colour->r, 0x33);
            EXPECT_EQ(colour->g, 0x66);
            EXPECT_EQ(colour->b, 0x99);
        }
    }
    // A name without a picture gives no colour rather than some default one.
    EXPECT_FALSE(sprites.SolidColor("missing").has_value());
}
}  // namespace
