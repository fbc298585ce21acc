#include "scenes/AvatarEditor.h"

#include "avatar/AvatarColor.h"
#include "avatar/AvatarContent.h"
#include "avatar/AvatarItem.h"
#include "avatar/AvatarManager.h"
#include "engine/UiScreen.h"
#include "menus/MainManager.h"
#include "menus/ShopManager.h"

namespace {

constexpr const char* kContentFile = "templates/AvatarContentObject.json";
constexpr const char* kItemFile = "templates/AvatarItemObject.json";
constexpr const char* kColorFile = "templates/AvatarColorObject.json";

SceneObject& ContentView(SceneObject& parent) {
    UiScreen view = UiScreen::Clone(parent, kContentFile);
    view.Add<AvatarContent>("")._pic = &view.Get<TextureWidget>("Pic");
    return view.root();
}

SceneObject& ItemView(SceneObject& parent) {
    UiScreen view = UiScreen::Clone(parent, kItemFile);
    auto& item = view.Add<AvatarItem>("");
    item._pic = &view.Get<TextureWidget>("Pic");
    item._lockGo = &view.Object("LockGo");
    return view.root();
}

SceneObject& ColorView(SceneObject& parent) {
    UiScreen view = UiScreen::Clone(parent, kColorFile);
    view.Add<AvatarColor>("")._pic = &view.Get<Sprite>("Pic");
    return view.root();
}

}  // namespace

namespace AvatarEditor {

AvatarManager& Build(SceneObject& page, MainManager& main, ShopManager& shop) {
    UiScreen editor = UiScreen::LoadInto(page, "AvatarEditor.json");
    auto& manager = editor.Add<AvatarManager>("");
    manager._avatarModel = &editor.Get<AvatarModel>("AvatarModel");
    manager._priceLabel = &editor.Get<Label>("PriceLabel");
    manager._contentGrid = &editor.Get<Grid>("ContentGrid");
    manager._itemGrid = &editor.Get<Grid>("ItemGrid");
    manager._itemList = &manager._itemGrid->gameObject().AddComponent<RecycledList>();
    manager._colorGrid = &editor.Get<Grid>("ColorGrid");
    for (const char* file : {kContentFile, kItemFile, kColorFile}) UiScreen::Template(file);
    manager._contentObject = ContentView;
    manager._itemObject = ItemView;
    manager._colorObject = ColorView;
    editor.OnClick("SaveButton", [&manager] { manager.Save(); });

    manager.showGoldTab = [&shop] { shop.ShowTab(ShopManager::CoinTab); };
    manager.setGold = [&main](std::int32_t gold) { main.SetGold(gold); };
    manager.refreshHeader = [&main] { main.RefreshUI(true); };
    manager.refreshAvatar = [&main](const std::vector<Models::UserAvatar>& list) {
        main.RefreshAvatar(list);
    };
    return manager;
}

}  // namespace AvatarEditor
