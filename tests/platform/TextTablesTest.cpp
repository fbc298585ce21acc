#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "platform/sdl/TextLayout.h"

namespace {
nlohmann::json Table(const std::string& language) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/i18n/" + language + ".json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::set<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+\})");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        out.insert(it->str());
    return out;
}

// Both tables carry the same keys, and a translation fills the same placeholders, so Format never
// leaves a "{1}" on screen in one language only.
TEST(FrontEndTexts, PersianAndEnglishTablesMatchKeyForKey) {
    nlohmann::json fa = Table("fa"), en = Table("en");
    ASSERT_TRUE(fa.is_object());
    ASSERT_TRUE(en.is_object());
    for (auto& [key, text] : fa.items()) {
        ASSERT_TRUE(text.is_string()) << key;
        ASSERT_TRUE(en.contains(key)) << key;
        EXPECT_EQ(Placeholders(text.get<std::string>()), Placeholders(en[key].get<std::string>())) << key;
    }
    for (auto& [key, text] : en.items()) EXPECT_TRUE(fa.contains(key)) << key;
}

// Every localisation key the code or a screen file names, spelled as the tables spell keys ("ui_main_win",
// "dialog_low_coin"), is in both tables: a missing one would show as the raw key on screen.
TEST(FrontEndTexts, EveryKeyTheCodeAndScreensUseIsInBothTables) {
    nlohmann::json fa = Table("fa"), en = Table("en");
    ASSERT_TRUE(fa.is_object());
    ASSERT_TRUE(en.is_object());
    std::set<std::string> prefixes;
    for (auto& [key, text] : fa.items())
        if (auto cut = key.find('_'); cut != std::string::npos) prefixes.insert(key.substr(0, cut + 1));
    static const std::regex literal("\"([a-z]+_[a-z0-9_]*[a-z0-9])\"");
    namespace fs = std::filesystem;
    const fs::path root(PW_SOURCE_DIR);
    std::vector<std::string> missing;
    size_t seen = 0;
    for (const char* dir : {"src", "assets/ui"}) {
        if (!fs::exists(root / dir)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".json")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string body = text.str();
            for (std::sregex_iterator it(body.begin(), body.end(), literal), end; it != end; ++it) {
                const std::string key = (*it)[1];
                // The match music is a sound, named like the arena keys.
                if (!prefixes.count(key.substr(0, key.find('_') + 1)) || key == "match_music") continue;
                ++seen;
                if (!fa.contains(key) || !en.contains(key))
                    missing.push_back(fs::relative(entry.path(), root).string() + ": " + key);
            }
        }
    }
    EXPECT_GT(seen, 50u) << "the scan found hardly any keys; has the code's spelling of keys changed?";
    std::string list;
    for (auto& m : missing) list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << "keys missing from a table:\n" << list;
}

// Persian texts read right to left as a whole; keys whose text is only digits and signs, or a name shown
// as it is written, are the exceptions.
TEST(FrontEndTexts, PersianTextsAreRightToLeft) {
    const std::set<std::string> exceptions = {"ui_add", "English"};
    nlohmann::json fa = Table("fa");
    for (auto& [key, text] : fa.items())
        if (!exceptions.count(key)) {
            EXPECT_TRUE(TextLayout::IsRightToLeft(text.get<std::string>())) << key;
        }
}
}  // namespace
