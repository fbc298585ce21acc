/*
 * Gives engine tests a clean start and small helpers for logs and files. The engine keeps its
 * state in statics, so the fixture resets it both before and after each test, and whichever thread
 * runs SetUp becomes the main thread. Tests then build objects under the scene root with Make and
 * advance time with Step.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

// GoogleTest finds PrintTo through the argument's namespace, so these overloads must stay in the
// one that holds the vector types. Failed comparisons then print coordinates.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Every engine test starts from an empty scene at frame 0 and leaves nothing behind for the next one.
class EngineFixture : public ::testing::Test {
  protected:
    // Every step has the same length, so results don't depend on the machine's speed: Step(3)
    // passes 3/60 = 0.05 s in total.
    static constexpr float kDt = 1 / 60.f;

    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        // Drops a sink that a test left installed, since what it captured may no longer exist.
        Log::SetSink(nullptr);
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) SceneManager::Frame(kDt);
    }
    static SceneObject& Make(const std::string& name) { return SceneManager::Root().AddChild(name); }

  private:
    static void Reset() {
        // The scene goes first, so its objects are torn down while time, input and preferences
        // still hold the test's state.
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        Preferences::beforeReplaceForTests = nullptr;
        Preferences::OpenInMemory();
        Dispatcher::BindMainThread();
    }
};

// Collects log lines so that tests can check what was reported.
class LogCapture {
  public:
    LogCapture() {
        // The sink holds this object's address and the destructor clears it without restoring an
        // earlier one, so keep one capture alive at a time.
        Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error) errors.emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(nullptr); }
    std::vector<std::string> errors;
};

// A fresh directory per test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        // Null outside a running test, so a TempDir has to be created inside one. The path depends
        // only on the test and the process: a second TempDir in the same test would empty the
        // first.
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "pw-engine-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                           std::to_string(::getpid());
        for (char& c : leaf)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string pathString() const { return path_.string(); }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so a Read that follows sees the
        // whole text.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        // A missing file reads as an empty string.
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_;
};
