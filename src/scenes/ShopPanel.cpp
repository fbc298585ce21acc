#include "scenes/ShopPanel.h"

#include <string>

#include "menus/AssetObject.h"
#include "menus/MainManager.h"
#include "menus/ShopCoinObject.h"
#include "menus/ShopManager.h"
#include "menus/ShopVerifyPanel.h"

namespace {

constexpr int PackSlots = 6;

ShopCoinObject& WirePack(const UiScreen& panel, const std::string& slot) {
    const std::string at = "CoinPage/" + slot + "/";
    auto& view = panel.Add<ShopCoinObject>("CoinPage/" + slot);
    view._amountLabel = &panel.Get<Label>(at + "AmountLabel");
    view._priceLabel = &panel.Get<Label>(at + "PriceLabel");
    view._picSprite = &panel.Get<Sprite>(at + "PicSprite");
    view._claimGo = &panel.Object(at + "ClaimGo");
    view._infoGo = &panel.Object(at + "InfoGo");
    return view;
}

SceneObject& AssetRow(SceneObject& parent) {
    UiScreen row = UiScreen::Clone(parent, "templates/AssetObject.json");
    auto& view = row.Add<AssetObject>("");
    view._button = &row.Get<Button>("");
    view._price = &row.Get<Label>("Price");
    view._picGo = &row.Object("PicGo");
    view._backSprite = &row.Get<Sprite>("PicGo/BackSprite");
    view._foreSprite = &row.Get<Sprite>("PicGo/ForeSprite");
    view._picSprite = view._foreSprite;
    view._selectedGo = &row.Object("SelectedGo");
    view._unboughtGo = &row.Object("UnboughtGo");
    return row.root();
}

}  // namespace

namespace ShopPanel {

ShopManager& Build(const UiScreen& panel, MainManager& main) {
    auto& shop = panel.Add<ShopManager>("");
    shop._shopPanel = &panel.root();
    shop._tabManager = &panel.Get<TabStrip>("TabManager");
    for (int i = 0; i < PackSlots; ++i)
        shop._shopObjects.push_back(&WirePack(panel, "ShopCoin" + std::to_string(i)));
    shop._pieceList = &panel.Get<Grid>("PieceParent").gameObject().AddComponent<RecycledList>();
    shop._wallList = &panel.Get<Grid>("WallParent").gameObject().AddComponent<RecycledList>();
    UiScreen::Template("templates/AssetObject.json");
    shop._assetObject = AssetRow;

    auto& verify = panel.Add<ShopVerifyPanel>("ShopVerifyPanel");
    verify._picParent = &panel.Object("ShopVerifyPanel/PicParent");
    verify._priceLabel = &panel.Get<Label>("ShopVerifyPanel/VerifyPriceLabel");
    verify._purchaseButton = &panel.Get<Button>("ShopVerifyPanel/PurchaseButton");
    SceneObject& verifyGo = verify.gameObject();
    panel.OnClick("ShopVerifyPanel/ShopVerifyCloseButton", [&verifyGo] { verifyGo.SetActive(false); });
    shop._shopVerifyPanel = &verify;

    shop.showPanel = [&main](SceneObject* go) { main.ShowGo(go); };
    main.showShopCoin = [&shop] { shop.ShowCoin(); };
    return shop;
}

}  // namespace ShopPanel
