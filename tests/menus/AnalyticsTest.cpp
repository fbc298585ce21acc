/*
 * Sends four analytics events to a temporary file, then reads it back as JSON, one object per line
 * in the order of the calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "menus/AnalyticsManager.h"

namespace {

std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(MenusAnalytics, EventsAreAppendedAsJsonLines) {
    // The process id keeps parallel runs apart. Events are appended, so lines left in an old file
    // would push the count past four.
    const auto path = std::filesystem::temp_directory_path() / ("pw-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    AnalyticsManager::SetFile(path.string());
    AnalyticsManager::NewDesignEvent("ui:show:ShopPanel");
    AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Sink, "coin", 100, "match", "match_2_1");
    // The byte 0xff cannot occur in UTF-8, and nlohmann::json's dump throws on such text by
    // default, so for this line just the type is compared.
    AnalyticsManager::NewDesignEvent(std::string("gift:\xff:succeed"));
    AnalyticsManager::NewErrorEvent("error", "no fill");
    AnalyticsManager::SetFile("");
    auto lines = ReadLines(path.string());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"type", "design"}, {"event", "ui:show:ShopPanel"}}));
    EXPECT_EQ(lines[1]["flow"], "sink");
    EXPECT_EQ(lines[1]["amount"], 100);
    EXPECT_EQ(lines[1]["itemId"], "match_2_1");
    EXPECT_EQ(lines[2]["type"], "design") << "broken text is written, not thrown";
    EXPECT_EQ(lines[3], (nlohmann::json{{"type", "error"}, {"severity", "error"}, {"message", "no fill"}}));
    std::filesystem::remove(path);
}

}  // namespace
