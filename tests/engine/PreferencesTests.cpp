/*
 * Checks a typed key-value store that keeps its values in memory and writes them to a JSON file on
 * each change. Most tests write, open the file again and read, so that the answer comes from disk
 * and not from memory. The two failure tests make the failing write in a forked child, which
 * leaves the parent's memory, hooks and limits as they were; the parent then inspects the file.
 * The last tests cover files that are damaged or absent.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/SaveFailure.h"

using ::testing::HasSubstr;

namespace {

class EnginePreferences : public EngineFixture {
  protected:
    TempDir dir;
    // Built from dir, so it must be declared after it.
    std::string path = dir.File("prefs.json");
};

TEST_F(EnginePreferences, ValuesSurviveReopeningTheFile) {
    Preferences::Open(path);
    Preferences::SetInt("Coins", -1250);
    Preferences::SetFloat("MusicVolume", 0.35f);
    // A whole float must keep its type in the file: read back as the integer 2, it would give the
    // fallback -1 below.
    Preferences::SetFloat("Whole", 2.0f);
    Preferences::SetString("Name", "سارا \"Q\"\n");
    Preferences::SetInt("Gone", 1);
    Preferences::DeleteKey("Gone");

    // Drops the values held in memory, so the reads after the next Open can come only from the
    // file.
    Preferences::OpenInMemory();
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    Preferences::Open(path);

    EXPECT_EQ(Preferences::GetInt("Coins"), -1250);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.35f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Whole", -1), 2.0f);
    EXPECT_EQ(Preferences::GetString("Name"), "سارا \"Q\"\n");
    EXPECT_FALSE(Preferences::HasKey("Gone"));
    EXPECT_TRUE(Preferences::HasKey("Coins"));
}

TEST_F(EnginePreferences, AValueUnderARenamedKeysOldNameIsReadOnceUnderTheNewOne) {
    struct Case {
        const char* file;
        const char* language;
    };
    // When both names are present the new one wins; the old one counts only when it stands alone.
    for (auto [file, language] :
         {Case{R"({"Language":"English","lang":"Persian"})", "English"},
          Case{R"({"lang":"English"})", "English"}, Case{R"({"Language":"English"})", "English"}}) {
        SCOPED_TRACE(file);
        dir.Write("prefs.json", file);
        Preferences::Open(path);
        EXPECT_EQ(Preferences::GetString("Language"), language);
        EXPECT_FALSE(Preferences::HasKey("lang"));
        EXPECT_EQ(dir.Read("prefs.json"), file) << "opening writes nothing";
        // The renaming is done in memory at opening and reaches the file with the next write,
        // whatever key that write is for.
        Preferences::SetInt("gold", 5);
        const auto stored = nlohmann::json::parse(dir.Read("prefs.json"));
        EXPECT_EQ(stored["Language"], language);
        EXPECT_FALSE(stored.contains("lang"));
    }
}

TEST_F(EnginePreferences, DeleteAllEmptiesTheFileToo) {
    Preferences::Open(path);
    Preferences::SetInt("Coins", 5);
    Preferences::DeleteAll();
    Preferences::Open(path);
    EXPECT_FALSE(Preferences::HasKey("Coins"));
}

// A value is read back only as the type it was stored as; any other read gives the fallback.
TEST_F(EnginePreferences, ReadsAreTyped) {
    Preferences::Open(path);
    Preferences::SetInt("I", 7);
    Preferences::SetFloat("F", 1.0f);
    Preferences::SetString("S", "7");
    // The second pass shows that the types survive in the file too: F was stored as 1.0 and must
    // not return as an integer.
    for (bool reopened : {false, true}) {
        if (reopened) Preferences::Open(path);
        SCOPED_TRACE(reopened ? "after reopening" : "in memory");
        EXPECT_EQ(Preferences::GetInt("I", -1), 7);
        EXPECT_EQ(Preferences::GetFloat("I", -1), -1);
        EXPECT_EQ(Preferences::GetString("I", "x"), "x");
        EXPECT_EQ(Preferences::GetFloat("F", -1), 1.0f);
        EXPECT_EQ(Preferences::GetInt("F", -1), -1);
        EXPECT_EQ(Preferences::GetString("F", "x"), "x");
        EXPECT_EQ(Preferences::GetString("S", "x"), "7");
        EXPECT_EQ(Preferences::GetInt("S", -1), -1);
        EXPECT_EQ(Preferences::GetInt("Missing", 3), 3);
    }
}

TEST_F(EnginePreferences, ACrashBeforeTheReplaceLeavesTheOldFileWhole) {
    Preferences::Open(path);
    Preferences::SetInt("Coins", 100);
    Preferences::SetString("Name", "old");
    std::string before = dir.Read("prefs.json");

    // The child works on a copy of this process's memory, so neither the hook nor the value 999
    // exists in the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends the child just before the new file would replace the old one. _exit runs no
        // destructors, so the fixture's cleanup is left to the parent.
        Preferences::beforeReplaceForTests = [] { _exit(1); };
        Preferences::SetInt("Coins", 999);
        _exit(0);  // the hook was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 1) << "the write did not reach the replace step";

    EXPECT_EQ(dir.Read("prefs.json"), before);
    // The parent still has 100 in memory; opening again makes the checks below read the file.
    Preferences::Open(path);
    EXPECT_EQ(Preferences::GetInt("Coins"), 100);
    EXPECT_EQ(Preferences::GetString("Name"), "old");

    // The leftover temporary file does not get in the way of the next write.
    Preferences::SetInt("Coins", 101);
    Preferences::Open(path);
    EXPECT_EQ(Preferences::GetInt("Coins"), 101);
}

// A full disk, made here by a file size limit: the write stops part way, the old file stays whole, the
// change lives on in memory, and only the first failure is reported.
TEST_F(EnginePreferences, AFullDiskKeepsTheOldFileAndIsReportedOnce) {
    Preferences::Open(path);
    Preferences::SetString("Name", "old");
    const std::string before = dir.Read("prefs.json");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the size limit raises this signal, which by default kills the process.
        // Ignored, it lets the write fail with an error that the code can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The 4096 letters cannot fit in 64 bytes. The later SetInt fails as well, since the file
        // it writes still includes the long name, so two failures must give one report.
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
        int reported = 0;
        SaveFailure::SetHandler([&] { ++reported; });
        Preferences::SetString("Name", std::string(4096, 'n'));
        Preferences::SetInt("Coins", 7);
        const bool kept = Preferences::GetString("Name").size() == 4096 && Preferences::GetInt("Coins") == 7;
        // Expectations that fail in the child would not reach the parent's test result, so the
        // exit status carries the verdict.
        _exit(kept && reported == 1 && SaveFailure::happened() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the change was lost in memory or not reported exactly once";
    EXPECT_EQ(dir.Read("prefs.json"), before);
    // After a failed write the process is still running and removes its temporary file, unlike
    // after the crash above.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// Runs the same test once for each damaged file content.
class EnginePreferencesDamaged : public EnginePreferences,
                                 public ::testing::WithParamInterface<std::string> {};

TEST_P(EnginePreferencesDamaged, LoadsAsEmptyAndIsLogged) {
    dir.Write("prefs.json", GetParam());
    LogCapture log;
    Preferences::Open(path);
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_THAT(log.errors[0], HasSubstr(path));

    // It stays usable and the next write replaces the damaged file with a sound one.
    Preferences::SetInt("Coins", 3);
    EXPECT_TRUE(nlohmann::json::accept(dir.Read("prefs.json")));
    Preferences::Open(path);
    EXPECT_EQ(Preferences::GetInt("Coins"), 3);
}

// A cut-off object, an empty file, valid JSON that is not an object, zero bytes, and bytes that
// are not UTF-8. The zero bytes need their length given, or the string would end at the first one.
INSTANTIATE_TEST_SUITE_P(Files, EnginePreferencesDamaged,
                         ::testing::Values(std::string("{\"Coins\": 5, \"Na"), std::string(""),
                                           std::string("[1, 2]"), std::string("\"text\""),
                                           std::string("\0\0\0\0", 4), std::string("\xff\xfe{}")));

TEST_F(EnginePreferences, MissingFileIsEmptyWithoutAnError) {
    LogCapture log;
    // Neither the file nor its folder exists. That is a normal start and logs nothing, unlike an
    // empty file, and the first write has to create the folder.
    Preferences::Open(dir.File("none/prefs.json"));
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    EXPECT_TRUE(log.errors.empty());
    Preferences::SetInt("Coins", 1);
    Preferences::Open(dir.File("none/prefs.json"));
    EXPECT_EQ(Preferences::GetInt("Coins"), 1);
}

}  // namespace
