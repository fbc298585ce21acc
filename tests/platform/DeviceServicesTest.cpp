/*
 * Checks what the program takes from the device it runs on: a lasting device id, the data folder,
 * the opening of links and the clipboard. The file tests work in a temporary folder that the
 * fixture makes and removes around each of them. Overrides, environment variables and the
 * clipboard backend are shared by the whole process, so a test sets them before it asks for a
 * value.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/Clipboard.h"
#include "platform/DataDir.h"
#include "platform/DeviceId.h"
#include "platform/OpenUrl.h"

namespace {
namespace fs = std::filesystem;

class FrontEndDeviceServices : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs and neighbouring tests out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("pw-device-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FrontEndDeviceServices, DeviceIdIsARandomUuidMadeOnceAndKept) {
    // The fixed 4 is the UUID version for random ids, and 8, 9, a or b opens the variant group.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::string first = DeviceId::LoadOrCreate(dir_.string());
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_EQ(DeviceId::LoadOrCreate(dir_.string()), first);

    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) seen.insert(DeviceId::NewUuid());
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(FrontEndDeviceServices, ADamagedDeviceIdFileIsReplaced) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the id
    // is loaded.
    std::ofstream(dir_ / "device-id") << "not an id; rm -rf /\n";
    std::string id = DeviceId::LoadOrCreate(dir_.string());
    EXPECT_EQ(id.size(), 36u);
    std::ifstream in(dir_ / "device-id");
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);
}

TEST_F(FrontEndDeviceServices, AnOverriddenDeviceIdWinsAndIsNotStored) {
    DataDir::Override(dir_.string());
    DeviceId::Override("second-client");
    EXPECT_EQ(DeviceId::Get(), "second-client");
    EXPECT_FALSE(fs::exists(dir_ / "device-id"));
}

TEST_F(FrontEndDeviceServices, DataDirFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(DataDir::DefaultPath(), "/tmp/xdg-test/pathwalls");
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(DataDir::DefaultPath(), std::string(home) + "/.local/share/pathwalls");
    }
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);

    DataDir::Override((dir_ / "nested" / "data").string());
    EXPECT_EQ(DataDir::Path(), (dir_ / "nested" / "data").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "nested" / "data"));
}

TEST(FrontEndOpenUrl, OpensOnlyWebAndMarketLinks) {
    // A known scheme is not enough: a link without a host, with a line break or with a leading
    // hyphen, which a command could read as an option, is refused too.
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
    // The added "!" proves that reading goes through the backend and not the text kept in memory.
    Clipboard::Install({[&](const std::string& t) { system = t; }, [&] { return system + "!"; }});
    Clipboard::SetText("tag#12");
    EXPECT_EQ(system, "tag#12");
    EXPECT_EQ(Clipboard::GetText(), "tag#12!");
    // The backend refers to the local string, so it must be removed before the test ends.
    Clipboard::Install({});
    EXPECT_EQ(Clipboard::GetText(), "GIFT-2026");
}
}  // namespace
