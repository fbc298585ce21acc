// --watch-ui through the real program: a changed screen file rebuilds the scene, and a faulty one leaves
// the screen as it was and logs where the fault lies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {

// A program of its own beside a copy of the settings and the assets, laid out as the build tree is
// (game and share/pathwalls), so the test may edit the screen files that program reads.
class AssetCopy {
  public:
    AssetCopy() : top_(fs::temp_directory_path() / ("pw-e2e-watch-ui-" + std::to_string(::getpid()))) {
        fs::remove_all(top_);
        root_ = top_ / "share" / "pathwalls";
        fs::create_directories(root_ / "config");
        fs::copy_file(fs::path(PW_SOURCE_DIR) / "config" / "settings.json",
                      root_ / "config" / "settings.json");
        fs::copy(fs::path(PW_SOURCE_DIR) / "assets", root_ / "assets", fs::copy_options::recursive);
        // The game finds its files beside its own executable, so the copy needs one: a hard link where
        // the folders share a file system, a copy otherwise.
        std::error_code linked;
        fs::create_hard_link(GamePath(), program(), linked);
        if (linked) fs::copy_file(GamePath(), program());
    }
    ~AssetCopy() {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }
    std::string program() const { return (top_ / "game").string(); }
    std::string settings() const { return (root_ / "config" / "settings.json").string(); }
    std::string Read(const std::string& file) const {
        std::ifstream in(root_ / "assets" / "ui" / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(root_ / "assets" / "ui" / file) << text;
    }

  private:
    fs::path top_;
    fs::path root_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Sprite(GameProcess& game, const std::string& path) {
    auto widgets = game.Find(path)["object"]["widgets"];
    for (const auto& w : widgets)
        if (w["type"] == "Sprite") return w["sprite"];
    return "";
}

}  // namespace

TEST(E2eWatchUi, AChangedFileRebuildsTheSceneAndAFaultyOneLeavesItAsItWas) {
    AssetCopy assets;
    const std::string original = assets.Read("Main.json");
    const std::string from = R"("sprite": "MenuBackground")";
    ASSERT_NE(original.find(from), std::string::npos);
    GameProcess::Options options;
    options.captureLog = true;
    options.executable = assets.program();
    GameProcess game({"--watch-ui", "--offline-match"}, options);
    ASSERT_TRUE(game.Step(2)["ok"]);
    EXPECT_EQ(Sprite(game, "MenuBackground"), "MenuBackground");

    assets.Write("Main.json", Replaced(original, from, R"("sprite": "Panel")"));
    ASSERT_TRUE(game.Step(60)["ok"]);
    EXPECT_EQ(Sprite(game, "MenuBackground"), "Panel");

    assets.Write("Main.json", Replaced(original, from, R"("sprite": 7)"));
    ASSERT_TRUE(game.Step(60)["ok"]);
    EXPECT_EQ(Sprite(game, "MenuBackground"), "Panel");
    EXPECT_NE(
        game.LogText().find(R"(Main.json: Main/MainGo/MenuBackground: member "sprite" must be a string)"),
        std::string::npos)
        << game.LogText();
    EXPECT_EQ(game.Quit(), 0);
}
