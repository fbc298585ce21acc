// Each match controller takes its widgets from its own screen file: a file that lacks one stops the build
// with an error naming that file and the widget's path, whichever controller asks for it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "MatchFixture.h"
#include "engine/UiError.h"
#include "engine/UiFiles.h"

namespace {

namespace fs = std::filesystem;

struct MissingCase {
    const char* file;
    const char* remove;  // path of names below the file's root
    const char* path;    // the path the error names
};
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.file << " without " << c.remove;
}

const MissingCase kMissing[] = {
    {"MatchGo.json", "LockGo", "MatchGo/LockGo"},  // the turns
    {"MatchGo.json", "OfflineUIGo/RivalWallCountOffline",
     "MatchGo/OfflineUIGo/RivalWallCountOffline"},                                // the board
    {"MatchGo.json", "GameGo/PieceParent/Piece1/HighLight", "Piece1/HighLight"},  // a pawn
    {"MatchGo.json", "Music", "MatchGo/Music"},                                   // the controller
    {"MatchUIGo.json", "TurnNumber", "MatchUIGo/TurnNumber"},                     // the screen
    {"MatchUIGo.json", "WallHintGo", "MatchUIGo/WallHintGo"},                     // the wall hint
    {"MatchUIGo.json", "EndmatchManager/OnlineInfo/XpLabel",
     "EndmatchManager/OnlineInfo/XpLabel"},                              // end panel
    {"OnlineChat.json", "ChatButton", "OnlineUIGo/ChatButton"},          // the screen
    {"ChatBubbles.json", "RivalChat/ChatLabel", "RivalChat/ChatLabel"},  // a bubble
    {"ReplayGo.json", "SpeedUp", "ReplayGo/SpeedUp"},                    // the speed button
};

class MatchScreenFiles : public ::testing::TestWithParam<MissingCase> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pw-match-screens-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::copy(UiFiles::Directory(), dir_, fs::copy_options::recursive);
    }
    void TearDown() override {
        UiFiles::SetDirectory("");
        SceneManager::Shutdown();
        fs::remove_all(dir_);
    }

    // Writes the file again without the object at `path`.
    void Remove(const std::string& file, const std::string& path) const {
        nlohmann::ordered_json root;
        std::ifstream(dir_ / file) >> root;
        nlohmann::ordered_json* node = &root;
        std::stringstream names(path);
        std::string name;
        std::vector<std::string> parts;
        while (std::getline(names, name, '/')) parts.push_back(name);
        for (size_t i = 0; i < parts.size(); ++i) {
            auto& children = (*node)["children"];
            auto it = std::find_if(children.begin(), children.end(),
                                   [&](const auto& child) { return child["name"] == parts[i]; });
            ASSERT_NE(it, children.end()) << parts[i] << " is not in " << file;
            if (i + 1 == parts.size()) {
                children.erase(it);
            } else {
                node = &*it;
            }
        }
        std::ofstream(dir_ / file) << root.dump(1);
    }

    fs::path dir_;
};

TEST_P(MatchScreenFiles, AMissingWidgetNamesItsFileAndPath) {
    const MissingCase& c = GetParam();
    Remove(c.file, c.remove);
    UiFiles::SetDirectory(dir_.string());
    Scenes::RegisterAll();
    try {
        const UiScreen main = UiScreen::LoadInto(SceneManager::Root(), "Main.json");
        Services services;
        services.scenes = &MatchScene::BuildSwitch(main);
        MatchScene::Build(main, services);
        FAIL() << "built without " << c.remove;
    } catch (const UiError& e) {
        EXPECT_EQ(e.file(), c.file);
        EXPECT_EQ(e.path(), c.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MatchScreenFiles, ::testing::ValuesIn(kMissing));

}  // namespace
