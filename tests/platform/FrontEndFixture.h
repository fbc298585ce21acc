/*
 * Gives front-end tests a window-less FrontEnd, a scene and a sprite folder of their own. A test
 * writes its sprites, calls OpenOffscreen and then adds objects. The scene and the input are
 * global, so both are reset before and after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "platform/sdl/FrontEnd.h"

// An offscreen front end of 540 x 960 pixels (half the reference screen) over an empty scene, with its
// own sprite folder for the pictures a test writes.
class FrontEndFixture : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        SceneManager::Shutdown();
        Input::Reset();
        assets_ = std::filesystem::temp_directory_path() /
                  ("pw-frontend-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets_ / "sprites");
    }
    // The front end closes first, while the scene and the sprite folder it works with still exist.
    void TearDown() override {
        frontEnd.Close();
        SceneManager::Shutdown();
        Input::Reset();
        std::filesystem::remove_all(assets_);
    }

    void WriteSprite(const std::string& name, const std::string& fill, int w = 64, int h = 64) {
        std::ofstream(assets_ / "sprites" / (name + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h
            << "'><rect width='" << w << "' height='" << h << "' fill='" << fill << "'/></svg>";
    }

    void OpenOffscreen(int w = kWidth, int h = kHeight) {
        FrontEnd::Options o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        o.assetsDir = assets_.string();
        ASSERT_TRUE(frontEnd.Open(o));
    }

    SceneObject& Add(const std::string& name, Vector2 world, SceneObject* parent = nullptr) {
        SceneObject& o = (parent ? *parent : SceneManager::Root()).AddChild(name);
        // The position is local: it equals the world point under the root, but with a parent it is
        // taken relative to that parent, including the parent's rotation.
        o.transform.localPosition = world;
        return o;
    }

    FrontEnd frontEnd;
    std::filesystem::path assets_;
};
