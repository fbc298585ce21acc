// Every screen file under assets/ui loads without an error, every text key it names exists in both
// language tables, and both scenes build from the files with all their wiring found.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Application.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/UiError.h"
#include "engine/UiFiles.h"
#include "engine/UiNode.h"
#include "scenes/MainScene.h"

namespace {

// Points the settings at the source tree's assets, so the tests don't depend on the directory they
// are run from.
class ScreenFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::Current().assetsDir = std::string(PW_SOURCE_DIR) + "/assets";
        UiFiles::SetDirectory("");
        Preferences::OpenInMemory();
        Localization::Load(Settings::Current().assetsDir + "/i18n");
        Scenes::RegisterAll();
    }
    void TearDown() override { SceneManager::Shutdown(); }
};

// Takes the top-level keys of one language table. A table that can't be parsed throws, which fails
// the calling test.
std::set<std::string> TableKeys(const std::string& language) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/i18n/" + language + ".json");
    const nlohmann::json table = nlohmann::json::parse(in);
    std::set<std::string> keys;
    for (const auto& [key, text] : table.items()) keys.insert(key);
    return keys;
}

// Walks the node, its tabs, its label and its children. The label is held apart from the children
// and needs its own visit, and the set drops keys used more than once.
void CollectKeys(const UiNode& node, std::set<std::string>& keys) {
    for (const std::string* key : {&node.key, &node.placeholder})
        if (!key->empty()) keys.insert(*key);
    for (const UiNode::Tab& tab : node.tabs)
        if (!tab.key.empty()) keys.insert(tab.key);
    if (node.label) CollectKeys(*node.label, keys);
    for (const auto& child : node.children) CollectKeys(*child, keys);
}

TEST_F(ScreenFiles, EveryFileLoadsAndItsKeysAreInBothTables) {
    const auto files = UiFiles::All();
    // With no files the loop below would pass without having checked anything.
    ASSERT_FALSE(files.empty());
    const auto fa = TableKeys("fa"), en = TableKeys("en");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The catch sits inside the loop, so a file that fails to load is reported and the rest
        // are still checked.
        try {
            std::set<std::string> keys;
            CollectKeys(*UiFiles::Get(file), keys);
            for (const std::string& key : keys) {
                EXPECT_TRUE(fa.count(key)) << key << " is not in fa.json";
                EXPECT_TRUE(en.count(key)) << key << " is not in en.json";
            }
        } catch (const UiError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The lowest and highest depth drawn by the node and all below it.
void CollectDepths(const UiNode& node, int& lowest, int& highest) {
    // These two kinds don't count towards the range, but their label and children are still
    // visited.
    if (node.kind != "empty" && node.kind != "grid") {
        lowest = std::min(lowest, node.depth);
        highest = std::max(highest, node.depth);
    }
    if (node.label) CollectDepths(*node.label, lowest, highest);
    for (const auto& child : node.children) CollectDepths(*child, lowest, highest);
}

// Whatever a panel draws lies under an invitation, which lies under the market's sheet, the dialog box and
// its notices, and the advert player, whichever of them are open together.
TEST_F(ScreenFiles, EachLayerDrawsWithinItsDepthRange) {
    // Files not listed here are held to the panel range below. The ranges don't overlap, so the
    // order between layers holds for whichever depths a file uses within its own.
    const std::map<std::string, std::pair<int, int>> layers = {{"RequestMatchFriend.json", {800, 899}},
                                                               {"StoreSheet.json", {900, 999}},
                                                               {"DialogBox.json", {1000, 1099}},
                                                               {"AdvertPanel.json", {1100, 1199}}};
    const std::pair<int, int> panels{-100, 799};
    for (const std::string& file : UiFiles::All()) {
        SCOPED_TRACE(file);
        const auto layer = layers.find(file);
        const auto [from, to] = layer == layers.end() ? panels : layer->second;
        // Both start at the ends of the allowed range and move only when a node lies outside it.
        // In StoreSheet.json, depths 905 and 950 leave 900 and 999 as they are, while a node at
        // 1000 raises the highest to 1000 and fails the second check.
        int lowest = from, highest = to;
        CollectDepths(*UiFiles::Get(file), lowest, highest);
        EXPECT_EQ(lowest, from) << "drawn under its layer, at " << lowest;
        EXPECT_EQ(highest, to) << "drawn over its layer, at " << highest;
    }
}

TEST_F(ScreenFiles, BothScenesBuildWithAllTheirWiring) {
    std::vector<std::string> errors;
    // Errors are gathered from the log, so a scene that loads but reports a problem on the way
    // still fails. The text is copied because the view need not outlast the call.
    Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error) errors.emplace_back(line);
    });
    for (const char* scene : {"Preload", "Main"}) {
        SCOPED_TRACE(scene);
        SceneManager::LoadSceneNow(scene);
        EXPECT_EQ(SceneManager::ActiveScene(), scene);
    }
    // The sink refers to the local list, so it is taken out before the list goes away and before
    // TearDown shuts the scenes down.
    Log::SetSink(nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_FALSE(Application::quitRequested);
}

}  // namespace
