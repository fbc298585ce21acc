#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatar/AvatarModel.h"
#include "avatar/AvatarView.h"
#include "avatar/TextureManager.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"

// An empty scene with the game's avatar pictures; log lines are collected.
class AvatarFixture : public ::testing::Test {
  protected:
    static constexpr const char* kSprites = PW_SOURCE_DIR "/assets/sprites";

    void SetUp() override {
        SceneManager::Shutdown();
        Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Debug) warnings.emplace_back(line);
        });
        // A texture manager made on demand reads the pictures of the settings' folder: the sources' own.
        Settings::Current().assetsDir = PW_SOURCE_DIR "/assets";
        textures =
            &SceneManager::Root().AddChild("TextureManager").AddComponent<Controller::TextureManager>();
        textures->Load(kSprites);
    }
    void TearDown() override {
        SceneManager::Shutdown();
        Log::SetSink(nullptr);
    }

    bool Logged(const std::string& part) const {
        for (const std::string& line : warnings)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    Controller::TextureManager* textures = nullptr;
    std::vector<std::string> warnings;
};
