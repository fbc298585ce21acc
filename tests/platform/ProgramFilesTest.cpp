/*
 * Checks, on real files in a temporary directory, where a program finds its config and assets from
 * its own path, and how the player's settings file is read, laid over the defaults and changed.
 * The fixture points UserSettingsFile at a path inside that directory and collects log lines, so a
 * test starts with no settings file and no lines. Tests put files in place, call the code, then
 * look at its answer, the collected lines or the text left on disk. TearDown gives back the log
 * sink and the settings path, which outlive a single test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/ProgramFiles.h"
#include "platform/UserSettingsFile.h"

namespace {
namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs and tests that overlap in time out of each
        // other's directory.
        dir_ = fs::temp_directory_path() / ("pw-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Only dir_ exists at this point; the directories below it are left unmade, so that a
        // missing settings file is the starting state.
        UserSettingsFile::Override((dir_ / "config" / "pathwalls" / "settings.json").string());
        // Debug lines are dropped because tests count the lines exactly. The sink holds this
        // fixture's address, so it must not stay set after the test.
        previous_ = Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Debug) lines_.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(previous_);
        UserSettingsFile::Override("");
        fs::remove_all(dir_);
    }
    // Makes the parent directories first, since an ofstream does not; a file already there is
    // replaced.
    void Put(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path userFile() const { return UserSettingsFile::Path(); }

    fs::path dir_;
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

TEST_F(PlatformFiles, TheProgramsFilesAreFoundBesideAnInstalledOrABuiltProgram) {
    // A root here has both config/settings.json and assets; the end of the test takes one of the
    // two away.
    auto layout = [&](const fs::path& root) {
        Put(root / "config" / "settings.json", "{}");
        fs::create_directories(root / "assets" / "sprites");
    };
    // No program file is made in any layout, so RootFor has to answer from the path it is given
    // and the directories around it.
    layout(dir_ / "usr" / "share" / "pathwalls");
    layout(dir_ / "build" / "share" / "pathwalls");
    layout(dir_ / "deb" / "usr" / "share" / "games" / "pathwalls");
    // The Debian package's games layout.
    EXPECT_EQ(ProgramFiles::RootFor((dir_ / "deb" / "usr" / "games" / "pathwalls").string()),
              (dir_ / "deb" / "usr" / "share" / "games" / "pathwalls").string());
    // An installed program in usr/bin finds its files in usr/share, one level up and across; a
    // built one finds them in the share directory beside itself.
    EXPECT_EQ(ProgramFiles::RootFor((dir_ / "usr" / "bin" / "pathwalls").string()),
              (dir_ / "usr" / "share" / "pathwalls").string());
    EXPECT_EQ(ProgramFiles::RootFor((dir_ / "build" / "game").string()),
              (dir_ / "build" / "share" / "pathwalls").string());
    // A program copied elsewhere on its own finds nothing, wherever it is started from.
    EXPECT_EQ(ProgramFiles::RootFor((dir_ / "elsewhere" / "game").string()), "");
    // config/settings.json stays, so half a root is shown to count as none.
    fs::remove_all(dir_ / "usr" / "share" / "pathwalls" / "assets");
    EXPECT_EQ(ProgramFiles::RootFor((dir_ / "usr" / "bin" / "pathwalls").string()), "");
}

TEST_F(PlatformFiles, ThePlayersMembersOverrideTheDefaultsOneByOne) {
    // One member has the wrong type (fontFile is a number) and hashSalt is absent, so both must
    // come through from the defaults.
    Put(userFile(),
        R"({"debugMode": true, "fontFile": 7, "serverUri": "http://10.0.0.2:8080", "window": {},
            "renderer": "software"})");
    Settings settings;
    // The defaults go in first and the player's object second: the later call overrides the
    // members it holds and leaves the others as they were.
    settings.FromJson(nlohmann::json::parse(R"({"serverUri": "http://127.0.0.1:8080", "fontFile": "a.ttf",
                                                "hashSalt": "salt"})"));
    auto own = UserSettingsFile::Read();
    ASSERT_TRUE(own);
    settings.FromJson(*own);
    EXPECT_TRUE(settings.debugMode);
    EXPECT_EQ(settings.serverUri, "http://10.0.0.2:8080");
    EXPECT_EQ(settings.hashSalt, "salt");
    EXPECT_EQ(settings.renderer, "software");
    EXPECT_EQ(settings.fontFile, "a.ttf") << "a member of the wrong type keeps the default";
    // Just the member of the wrong type is logged; the empty window object and the good members
    // add no line.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("fontFile"), std::string::npos);
}

TEST_F(PlatformFiles, AnUnusableFileGivesTheDefaultsAndOneLogLine) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"not JSON", [&] { Put(userFile(), "{\"debugMode\": tru"); }},
        {"not an object", [&] { Put(userFile(), "[true]"); }},
        {"a directory", [&] { fs::create_directories(userFile()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left, as a directory standing at the file's path would stop
        // the next case from writing there.
        fs::remove_all(dir_ / "config");
        c.make();
        // Emptied after the setup, so that the one line counted below comes from Read alone.
        lines_.clear();
        EXPECT_FALSE(UserSettingsFile::Read());
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(userFile().string()), std::string::npos) << lines_[0];
        // The program's own change never replaces what the player wrote.
        EXPECT_FALSE(UserSettingsFile::Write("window", {{"width", 500}}));
    }
    // The last case's directory is still in place after the refused Write in the loop.
    EXPECT_TRUE(fs::is_directory(userFile()));
    fs::remove_all(dir_ / "config");
    Put(userFile(), "[true]");
    // The result is not looked at here; the text left on disk shows that the player's file was not
    // touched.
    UserSettingsFile::Write("window", {{"width", 500}});
    EXPECT_EQ(Read(userFile()), "[true]");
}

TEST_F(PlatformFiles, AMissingFileIsEmptyAndMadeOnTheFirstChangeKeepingThePlayersMembers) {
    auto own = UserSettingsFile::Read();
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->empty());
    EXPECT_TRUE(lines_.empty());
    // Nothing has made the config directories yet, so this Write must make them along with the
    // file.
    ASSERT_TRUE(UserSettingsFile::Write("window", {{"width", 500}}));
    EXPECT_EQ((*UserSettingsFile::Read())["window"]["width"], 500);

    Put(userFile(), R"({"fontFile": "/home/me/font.ttf", "window": {"width": 1}})");
    // Changes window.width from 1 to 640 while fontFile, which this call does not name, has to
    // survive the rewrite.
    ASSERT_TRUE(UserSettingsFile::Write("window", {{"width", 640}}));
    auto again = *UserSettingsFile::Read();
    EXPECT_EQ(again["fontFile"], "/home/me/font.ttf");
    EXPECT_EQ(again["window"]["width"], 640);
}

}  // namespace
