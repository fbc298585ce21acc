#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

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
