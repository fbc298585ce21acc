/*
 * Loads the avatar editor onto a page and connects it to the menu and the shop. The manager is
 * bound with one factory per kind of list entry, each cloning its template on demand, and reaches
 * the menu and shop only through the callbacks set here.
 */
#include "scenes/AvatarEditor.h"

#include "avatar/AvatarColor.h"
#include "avatar/AvatarContent.h"
#include "avatar/AvatarItem.h"
#include "avatar/AvatarManager.h"
#include "engine/UiScreen.h"
#include "menus/MainManager.h"
#include "menus/ShopManager.h"

namespace {

// The views of one of the editor's lists, from its template file, checked now so that a faulty file
// fails the wiring.
template <class View>
Prefab Views(const char* file) {
    UiScreen::Template(file);
    // The lambda keeps the pointer, not a copy of the text, so `file` must outlive the prefab; the
    // string literals passed below do.
    return [file](SceneObject& parent) -> SceneObject& {
        UiScreen view = UiScreen::Clone(parent, file);
        view.Add<View>("").Bind(view);
        return view.root();
    };
}

}  // namespace

namespace AvatarEditor {

AvatarManager& Build(SceneObject& page, MainManager& main, ShopManager& shop, const Services& services) {
    UiScreen editor = UiScreen::LoadInto(page, "AvatarEditor.json");
    auto& manager = editor.Add<AvatarManager>("", services);
    manager.Bind(editor, Views<AvatarContent>("templates/AvatarContentObject.json"),
                 Views<AvatarItem>("templates/AvatarItemObject.json"),
                 Views<AvatarColor>("templates/AvatarColorObject.json"));
    // These callbacks hold the shop and the menu by reference, so both must outlive any call the
    // manager makes through them.
    manager.showGoldTab = [&shop] { shop.ShowTab(ShopManager::CoinTab); };
    manager.setGold = [&main](std::int32_t gold) { main.SetGold(gold); };
    manager.refreshHeader = [&main] { main.RefreshUI(true); };
    manager.refreshAvatar = [&main](const std::vector<Models::UserAvatar>& list) {
        main.RefreshAvatar(list);
    };
    return manager;
}

}  // namespace AvatarEditor
