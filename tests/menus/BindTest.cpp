// A controller takes its widgets from its own screen: a screen that lacks one stops the wiring with an
// error naming the file and the widget's path, whichever controller asks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/SceneManager.h"
#include "engine/UiError.h"
#include "engine/UiScreen.h"
#include "menus/FreeCoinVideoManager.h"
#include "menus/LogManager.h"
#include "menus/MainManager.h"
#include "menus/PlayerInfoManager.h"
#include "menus/SettingManager.h"
#include "menus/ShopCoinObject.h"

namespace {

TEST(ControllerBind, AMissingWidgetNamesTheScreenFileAndItsPath) {
    using BindFn = std::function<void(SceneObject&, const UiScreen&)>;
    // The missing path is the first widget that the controller's Bind looks for. Changing the
    // order of lookups in a Bind means changing its entry here.
    const struct {
        const char* controller;
        const char* firstMissing;
        BindFn bind;
    } cases[] = {
        {"MainManager", "ShowWhenLoginGo",
         [](SceneObject& o, const UiScreen& s) { o.AddComponent<MainManager>(Services{}).Bind(s); }},
        {"SettingManager", "MusicRow/MusicSlider",
         [](SceneObject& o, const UiScreen& s) { o.AddComponent<SettingManager>(Services{}).Bind(s); }},
        {"PlayerInfoManager", "NameLabel",
         [](SceneObject& o, const UiScreen& s) { o.AddComponent<PlayerInfoManager>(Services{}).Bind(s); }},
        {"FreeCoinVideoManager", "FreeCoins/FreeCoin0",
         [](SceneObject& o, const UiScreen& s) { o.AddComponent<FreeCoinVideoManager>(Services{}).Bind(s); }},
        {"ShopCoinObject", "AmountLabel",
         [](SceneObject& o, const UiScreen& s) { o.AddComponent<ShopCoinObject>(Services{}).Bind(s); }},
        {"LogManager", "LogGrid",
         [](SceneObject& o, const UiScreen& s) { o.AddComponent<LogManager>(Services{}).Bind(s, {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controller);
        // A fresh, empty panel for each controller, so the first lookup fails and no component
        // from the previous case is around.
        SceneObject& panel = SceneManager::Root().AddChild("Panel");
        try {
            c.bind(panel, UiScreen(panel, "Probe.json"));
            // Reached if Bind throws nothing. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << "bound to a screen without its widgets";
        } catch (const UiError& e) {
            // The file name is the one handed to the screen above, and the path starts at the
            // panel's own name.
            EXPECT_EQ(e.file(), "Probe.json");
            EXPECT_EQ(e.path(), std::string("Panel/") + c.firstMissing);
        }
        // The panel hangs under the shared root, so it is removed before the next case adds
        // another of the same name.
        panel.Destroy();
    }
    SceneManager::Shutdown();
}

}  // namespace
