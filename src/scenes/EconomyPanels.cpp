#include "scenes/EconomyPanels.h"

#include <functional>
#include <iterator>
#include <string>

#include "economy/AdManager.h"
#include "economy/AdvertPlayer.h"
#include "economy/AdvertReward.h"
#include "economy/CircleGrid.h"
#include "economy/FortunePrize.h"
#include "economy/PurchaseManager.h"
#include "engine/NumberFormat.h"
#include "engine/Settings.h"
#include "engine/UiScreen.h"
#include "menus/FortuneWheelManager.h"
#include "menus/FreeCoinVideoManager.h"
#include "menus/MainManager.h"
#include "menus/ShopCoinObject.h"
#include "menus/ShopManager.h"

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
    manager._watchButton = &panel.Get<Button>("WatchButton");
    manager._watchLabel = &panel.Get<Label>("WatchButton/WatchLabel");
    menu.OnClick("FreeCoinButton", [&main, &panelGo] { main.ShowGo(&panelGo); });
}

// The wheel's four prizes in gold, by prize number; the server accepts exactly these.
constexpr std::int32_t WheelPrizes[] = {100, 250, 50, 500};

ShopCoinObject* ShopWheelView(SceneObject* shopPanel) {
    auto* shop = shopPanel ? shopPanel->GetComponentInChildren<ShopManager>(true) : nullptr;
    if (!shop) return nullptr;
    for (auto* view : shop->_shopObjects) {
        const auto* coin = view ? view->ShopCoin() : nullptr;
        if (coin && coin->shopType == ShopType::FORTUNE) return view;
    }
    return nullptr;
}

void WireWheelPanel(SceneObject& mainGo, const UiScreen& menu, MainManager& main) {
    UiScreen panel = UiScreen::Load(mainGo, "FortuneWheelPanel.json");
    SceneObject& panelGo = panel.root();
    panel.OnClick("FortuneWheelPanelCloseButton", [&main, &panelGo] { main.CloseGo(&panelGo); });
    auto& wheel = panel.Add<FortuneWheelManager>("");
    wheel._fortuneAmount.assign(std::begin(WheelPrizes), std::end(WheelPrizes));
    wheel._backPanel = &panel.Object("BackPanel");
    auto& grid = panel.Add<CircleGrid>("WheelGrid");
    grid.RefScale = wheel._backPanel;
    wheel._wheelGrid = &grid;
    for (int i = 0; i < 8; ++i)
        panel.Get<Label>("WheelGrid/Rim" + std::to_string(i)).text =
            NumberFormat::Whole(WheelPrizes[FortunePrize::OfRimItem(i)]);
    wheel._spinButton = &panel.Get<Button>("SpinButton");
    wheel._spinLabel = &panel.Get<Label>("SpinButton/SpinLabel");
    wheel._timerGo = &panel.Object("TimerGo");
    wheel._timeLabel = &panel.Get<Label>("TimerGo/TimeLabel");
    wheel.shopObject = [&main] { return ShopWheelView(main._shopPanel); };
    wheel.purchase = [](const std::string& sku, std::function<void()> onPaid,
                        std::function<void()> onFailed) {
        auto* market = PurchaseManager::Instance();
        if (!market) return onFailed();
        // The server holds the paid spin once it credited the purchase; the spin then spends it.
        market->Purchase(
            sku, [onPaid = std::move(onPaid)](const Models::CreditRecord&) { onPaid(); },
            std::move(onFailed));
    };
    menu.OnClick("FortuneButton", [&main, &panelGo] { main.ShowGo(&panelGo); });
    if (auto* shop = main._shopPanel ? main._shopPanel->GetComponentInChildren<ShopManager>(true) : nullptr)
        for (auto* view : shop->_shopObjects)
            if (view) view->onFortune = [&main, &panelGo](ShopCoinObject&) { main.ShowGo(&panelGo); };
}

}  // namespace

void Build(SceneObject& root, SceneObject& mainGo, const UiScreen& menu, MainManager& main) {
    auto& adsGo = root.AddChild("AdManager");
    auto& ads = adsGo.AddComponent<AdManager>();
    adsGo.AddComponent<AdvertReward>();
    ads._appKey = Settings::Current().adAppKey;
    AdManager::FreeCoinZoneID = Settings::Current().adZoneId;
    WireFreeCoinPanel(mainGo, menu, main);
    WireWheelPanel(mainGo, menu, main);
    ads._player = &WireAdvertPanel(mainGo);
}

}  // namespace EconomyPanels
