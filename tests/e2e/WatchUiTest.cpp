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

// An installed layout of its own (bin/ and share/pathwalls/ with a copy of the settings and the assets),
// so the test may edit the screen files the game finds beside itself. It lies beside the built game, so
// the program is linked rather than copied where the file system allows.
class AssetCopy {
  public:
    AssetCopy()
        : root_(fs::path(GamePath()).parent_path() / ("e2e-watch-ui-" + std::to_string(::getpid()))),
          files_(root_ / "share" / "pathwalls") {
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        fs::create_directories(files_ / "config");
        std::error_code linked;
        fs::create_hard_link(GamePath(), program(), linked);
        if (linked) fs::copy_file(GamePath(), program());
        fs::copy_file(fs::path(PW_SOURCE_DIR) / "config" / "settings.json",
                      files_ / "config" / "settings.json");
        fs::copy(fs::path(PW_SOURCE_DIR) / "assets", files_ / "assets", fs::copy_options::recursive);
    }
    ~AssetCopy() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string program() const { return (root_ / "bin" / "pathwalls").string(); }
    std::string Read(const std::string& file) const {
        std::ifstream in(files_ / "assets" / "ui" / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(files_ / "assets" / "ui" / file) << text;
    }

  private:
    fs::path root_;
    fs::path files_;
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
    options.program = assets.program();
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
