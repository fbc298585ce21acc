/*
 * Checks the services that meet the operating system: the stored device id, the data and settings
 * folders, the link check and the clipboard. The fixture gives a test a temporary folder of its
 * own, which is handed to the id functions or set as the data folder and is deleted afterwards.
 * The folder rules are tried by changing environment variables within a scope that puts them back.
 * The link and clipboard tests need no folder and run without the fixture.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "platform/Clipboard.h"
#include "platform/DataDir.h"
#include "platform/DeviceId.h"
#include "platform/OpenUrl.h"
#include "platform/UserSettingsFile.h"

namespace {
namespace fs = std::filesystem;

class FrontEndDeviceServices : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps runs at the same time apart, and the test's name keeps the tests of
        // one run apart.
        dir_ = fs::temp_directory_path() / ("pw-device-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FrontEndDeviceServices, DeviceIdIsARandomUuidMadeOnceAndKept) {
    // The fixed 4 and the [89ab] digit are the version and variant marks of a random UUID.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::string first = DeviceId::LoadOrCreate(dir_.string());
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    // A newly made id would differ, so equality shows that the second call read the stored one.
    EXPECT_EQ(DeviceId::LoadOrCreate(dir_.string()), first);

    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) seen.insert(DeviceId::NewUuid());
    // A set drops duplicates, so one repeated id would leave fewer than 50.
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(FrontEndDeviceServices, ADamagedDeviceIdFileIsReplaced) {
    std::ofstream(dir_ / "device-id") << "not an id; rm -rf /\n";
    std::string id = DeviceId::LoadOrCreate(dir_.string());
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    std::ifstream in(dir_ / "device-id");
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);
}

TEST_F(FrontEndDeviceServices, AnOverriddenDeviceIdWinsAndIsNotStored) {
    // Points the data folder at the test's own folder first, so that an id written by mistake
    // would turn up where the last check looks.
    DataDir::Override(dir_.string());
    DeviceId::Override("second-client");
    EXPECT_EQ(DeviceId::Get(), "second-client");
    EXPECT_FALSE(fs::exists(dir_ / "device-id"));
}

// Sets or unsets environment variables for one scope and puts back what was there.
class EnvironmentScope {
  public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name records the old value; a second would save the scope's own
        // value as if it had been there before. An empty optional means "was not set", which
        // differs from an empty string.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentScope() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(FrontEndDeviceServices, DataAndSettingsFoldersFollowTheBaseDirectoryRules) {
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    // Copied at once, because getpwuid's result may lie in static storage that a later call
    // overwrites.
    const std::string own = account->pw_dir;
    struct Case {
        const char* xdg;
        const char* home;
        std::string dataDir;
        std::string settingsFile;
    } cases[] = {
        {"/srv/xdg", "/home/p", "/srv/xdg/pathwalls", "/srv/xdg/pathwalls/settings.json"},
        {nullptr, "/home/p", "/home/p/.local/share/pathwalls", "/home/p/.config/pathwalls/settings.json"},
        {"", "/home/p", "/home/p/.local/share/pathwalls", "/home/p/.config/pathwalls/settings.json"},
        // A relative path in an XDG variable is invalid: never a folder below the working directory.
        {"relative/xdg", "/home/p", "/home/p/.local/share/pathwalls",
         "/home/p/.config/pathwalls/settings.json"},
        // Without a usable HOME the account's own home directory serves.
        {nullptr, nullptr, own + "/.local/share/pathwalls", own + "/.config/pathwalls/settings.json"},
        {"relative/xdg", "relative/home", own + "/.local/share/pathwalls",
         own + "/.config/pathwalls/settings.json"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so the variables are restored before the next row sets its own.
        EnvironmentScope environment;
        environment.Set("XDG_DATA_HOME", c.xdg);
        environment.Set("XDG_CONFIG_HOME", c.xdg);
        environment.Set("HOME", c.home);
        // Null pointers are replaced by "(unset)", since building a string from a null pointer is
        // undefined.
        const std::string label =
            std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)");
        EXPECT_EQ(DataDir::DefaultPath(), c.dataDir) << label;
        EXPECT_EQ(UserSettingsFile::DefaultPath(), c.settingsFile) << label;
    }

    DataDir::Override((dir_ / "nested" / "data").string());
    EXPECT_EQ(DataDir::Path(), (dir_ / "nested" / "data").string());
    // SetUp made neither of the two nested folders, so they were created along with the override
    // or the path query.
    EXPECT_TRUE(fs::is_directory(dir_ / "nested" / "data"));
}

// A known scheme is not enough: it needs something after it, and a line break inside or a dash in
// front refuses the whole link.
TEST(FrontEndOpenUrl, OpensOnlyWebAndMarketLinks) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.org/pay/abc", true},
        {"http://127.0.0.1:8080/pg/token", true},
        {"market://details?id=org.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/\n--new-window", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (auto c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
}

TEST(FrontEndClipboard, KeepsTextInMemoryUntilABackendIsInstalled) {
    Clipboard::SetText("GIFT-2026");
    EXPECT_EQ(Clipboard::GetText(), "GIFT-2026");
    std::string system;
    // The first function writes and the second reads. The added "!" proves that the text came from
    // the backend and not from the copy in memory.
    Clipboard::Install({[&](const std::string& t) { system = t; }, [&] { return system + "!"; }});
    Clipboard::SetText("tag#12");
    EXPECT_EQ(system, "tag#12");
    EXPECT_EQ(Clipboard::GetText(), "tag#12!");
    // An empty pair takes the backend out again, which must happen before `system`, captured by
    // reference, goes away. The memory still holds "GIFT-2026" because "tag#12" went to the
    // backend alone.
    Clipboard::Install({});
    EXPECT_EQ(Clipboard::GetText(), "GIFT-2026");
}
}  // namespace
