#include "scenes/EconomyPanels.h"

#include <string>

#include "economy/AdManager.h"
#include "economy/AdvertPlayer.h"
#include "engine/Settings.h"
#include "engine/UiScreen.h"
#include "menus/FreeCoinVideoManager.h"
#include "menus/MainManager.h"

namespace EconomyPanels {
namespace {

AdvertPlayer& WireAdvertPanel(SceneObject& mainGo) {
    UiScreen panel = UiScreen::Load(mainGo, "AdvertPanel.json");
    auto& player = panel.Add<AdvertPlayer>("");
    player._timeLabel = &panel.Get<Label>("AdvertTimeLabel");
    panel.OnClick("AdvertCloseButton", [&player] { player.Close(); });
    return player;
}

void WireFreeCoinPanel(SceneObject& mainGo, const UiScreen& menu, MainManager& main) {
    UiScreen panel = UiScreen::Load(mainGo, "FreeCoinPanel.json");
    SceneObject& panelGo = panel.root();
    panel.OnClick("FreeCoinPanelCloseButton", [&main, &panelGo] { main.CloseGo(&panelGo); });
    auto& manager = panel.Add<FreeCoinVideoManager>("");
    for (const char* name : {"FreeCoin0", "FreeCoin1", "FreeCoin2"}) {
        const std::string path = std::string("FreeCoins/") + name;
        auto& view = panel.Add<Views::FreeCoinVideo>(path);
        view._amount = &panel.Get<Label>(path + "/Amount");
        view._claimGo = &panel.Object(path + "/ClaimGo");
        manager._freeCoins.push_back(&view);
    }
    manager._timerGo = &panel.Object("TimerGo");
    manager._timeLabel = &panel.Get<Label>("TimerGo/TimeLabel");
    panel.OnClick("WatchButton", [&manager] { manager.OnClick(); });
    menu.OnClick("FreeCoinButton", [&main, &panelGo] { main.ShowGo(&panelGo); });
}

}  // namespace

void Build(SceneObject& root, SceneObject& mainGo, const UiScreen& menu, MainManager& main) {
    auto& ads = root.AddChild("AdManager").AddComponent<AdManager>();
    ads._appKey = Settings::Current().adAppKey;
    AdManager::FreeCoinZoneID = Settings::Current().adZoneId;
    WireFreeCoinPanel(mainGo, menu, main);
    ads._player = &WireAdvertPanel(mainGo);
}

}  // namespace EconomyPanels
