/*
 * Fills one shop row from a skin and the player's standing towards it. Bind has to come first to
 * collect the widgets; Set may then be called again and again as the row is reused, and it
 * rewrites every part that depends on the skin, so nothing of the previous one stays behind.
 */
#include "menus/AssetObject.h"

#include "engine/SceneObject.h"

#include <filesystem>
#include <set>

#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/Settings.h"
#include "engine/UiScreen.h"

namespace {

constexpr const char* PlaceholderPicture = "Lock";

bool PictureExists(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(Settings::Current().assetsDir) / "sprites";
    // With an error code passed, a path that cannot be checked counts as absent instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::exists(dir / (name + ".svg"), ec) ||
           std::filesystem::exists(dir / (name + ".png"), ec);
}

}  // namespace

void AssetObject::ShowPrice(Label* label, std::int32_t price) {
    if (price <= 0)
        SetFormat(label, "ui_main_shop_free");
    else
        SetFormat(label, "ui_main_asset_price", {NumberFormat::Grouped(price)});
}

std::string AssetObject::PictureOf(const std::string& name) {
    // A name with a path separator never names a picture of the sprite folder.
    if (!name.empty() && name.find_first_of("/\\") == std::string::npos && PictureExists(name)) return name;
    static std::set<std::string> logged;
    // insert reports true only for a name not yet in the set, which keeps rows that are bound
    // repeatedly from flooding the log.
    if (logged.insert(name).second)
        Log::Warning("skin picture \"" + name + "\" not found; a placeholder is shown");
    return PlaceholderPicture;
}

void AssetObject::Set(const Models::Asset& asset, bool isPurchased, bool isSelected,
                      std::function<void()> onClick) {
    // These three are stored before ShowState runs, because it reads them instead of taking
    // arguments.
    _asset = asset;
    _isPurchased = isPurchased;
    _isSelected = isSelected;
    ShowState();
    const std::string picture = PictureOf(asset.name);
    if (_picSprite) _picSprite->spriteName = picture;
    if (asset.assetType == AssetType::PIECE) {
        if (_backSprite) {
            _backSprite->gameObject().SetActive(true);
            _backSprite->spriteName = asset.name == "Mohre-Idle" ? "Free_blue" : "Idle-Gold";
        }
    } else if (_backSprite) {
        _backSprite->gameObject().SetActive(false);
    }
    if (_foreSprite) _foreSprite->spriteName = picture;
    SetShown(_unboughtGo, !isPurchased);
    SetShown(_selectedGo, isSelected);
    // The whole handler list is replaced, so a reused row does not also fire the click of the skin
    // it showed before.
    if (_button) _button->onClick = {std::move(onClick)};
}

void AssetObject::ShowState() {
    // A skin the player has needs no price: it says whether it is worn.
    if (_isSelected)
        SetFormat(_price, "ui_selected");
    else if (_isPurchased)
        SetFormat(_price, "ui_owned");
    else
        ShowPrice(_price, _asset.price);
}

void AssetObject::Bind(const UiScreen& row) {
    _button = &row.Get<Button>("");
    _price = &row.Get<Label>("Price");
    _picGo = &row.Object("PicGo");
    _backSprite = &row.Get<Sprite>("PicGo/BackSprite");
    _foreSprite = &row.Get<Sprite>("PicGo/ForeSprite");
    _picSprite = _foreSprite;
    _selectedGo = &row.Object("SelectedGo");
    _unboughtGo = &row.Object("UnboughtGo");
}
