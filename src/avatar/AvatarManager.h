#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "avatar/AvatarModel.h"
#include "engine/Prefab.h"
#include "engine/RecycledList.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Avatar.h"

class UiScreen;

// The avatar editor: categories, their items and colours in three grids, a large preview of what the
// player tries on and the gold the worn items not yet owned would cost. Saving asks first, sends the
// whole avatar to the server and, only once it agreed, charges the total and marks the items owned and
// worn. The lists are built from the catalogue when the editor first starts; the items of a category are
// shown in rows made only for what their list shows (RecycledList), each row locked and marked as the item
// it shows.
class AvatarManager : public SceneSingleton<AvatarManager> {
  public:
    void Start() override;

    void SelectContent(AvatarContentType contentType);
    void Build(const std::string& spriteName, AvatarContentType contentType, Color color);
    // A swatch tap: repaints the picture of the part being edited; nothing when it shows none.
    void TapColor(Color color);
    void Save();
    // Lock markers again for the part being edited, after ownership changed.
    void Reset();
    void ResetPrice();
    void ChangeContent(AvatarItemAsset* item) { _selectedItem = item; }

    void SortAvatar();
    void AddContent();
    void AddItems(AvatarContentType contentType);
    void AddColors(AvatarContentType contentType);
    void SetFirstAvatar();
    void FixHair();
    // Marks the chosen category, the item worn in it and that item's colour.
    void ShowChosen();
    bool HasHat() const;
    // Marks the saved list as owned and exactly it as worn.
    static void AddAvatar(const std::vector<Models::UserAvatar>& list);

    AvatarItemAsset* SelectedItem() const { return _selectedItem; }
    Color LastColor() const { return _lastColor; }
    std::int32_t price() const { return _price; }
    bool saving() const { return _saving; }

    // Seams to the menu and the shop, set by the scene: the shop's gold-pack tab, the header's gold
    // (through the menu's one way of changing it), a forced header redraw and the header's avatar.
    std::function<void()> showGoldTab;
    std::function<void(std::int32_t)> setGold;
    std::function<void()> refreshHeader;
    std::function<void(const std::vector<Models::UserAvatar>&)> refreshAvatar;

    explicit AvatarManager(Services services) : _services(services) {}

    // Takes its widgets from the editor (AvatarEditor.json): the preview "AvatarModel", "PriceLabel", the
    // grids "ContentGrid", "ItemGrid" and "ColorGrid" with the views content, item and color make, and
    // "SaveButton". Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& editor, Prefab content, Prefab item, Prefab color);

  private:
    Services _services;
    AvatarModel* _avatarModel = nullptr;
    Prefab _contentObject, _itemObject, _colorObject;
    Grid* _contentGrid = nullptr;
    Grid* _itemGrid = nullptr;
    RecycledList* _itemList = nullptr;  // on the item grid's object
    Grid* _colorGrid = nullptr;
    Label* _priceLabel = nullptr;
    void BindItem(SceneObject& row, size_t index);
    // The name of the item worn in the part being edited, without its variant under a hat; empty for none.
    std::string WornName() const;
    void Send(std::vector<Models::UserAvatar> list, bool paid);
    void OnSaved(const std::vector<Models::UserAvatar>& list, std::int32_t charged);

    std::int32_t _price = 0;
    AvatarItemAsset* _selectedItem = nullptr;
    Color _lastColor = Color::White();
    std::optional<AvatarContentType> _selectedContent;
    // The items listed, of the category _itemsType, so that rows bound later show the same list.
    std::vector<Models::AvatarItem> _items;
    AvatarContentType _itemsType = AvatarContentType::HAIR;
    // A save is on its way to the server; another one waits until it is answered.
    bool _saving = false;
};
