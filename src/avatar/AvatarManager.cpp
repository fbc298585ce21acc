/*
 * Runs the avatar editor: it fills the grids from the catalogue, applies taps to the preview model
 * and saves the result. Build is the centre of a change: it repaints the model, fits the hair to
 * the hat, totals the price and renews the marks. Save takes the model's parts through a
 * confirmation to Send, and the player's record changes only in OnSaved, after the server has
 * agreed. _selectedItem points at a layer inside the preview model, so model and selection have to
 * live together.
 */
#include "avatar/AvatarManager.h"

#include <algorithm>
#include <limits>

#include "avatar/AvatarColor.h"
#include "avatar/AvatarContent.h"
#include "avatar/AvatarItem.h"
#include "avatar/AvatarPrice.h"
#include "avatar/HtmlColor.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"
#include "net/models/User.h"

namespace {

bool IsHatVariant(const std::string& name) {
    return name.find(AvatarPrice::kHatVariant) != std::string::npos;
}

// The tint of a chosen category, item or colour's frame.
constexpr Color kChosen{1, 0.78f, 0.25f, 1};

// Writes the white tint as well as the chosen one, since a view marked before has to lose its
// mark.
void Mark(Behaviour& view, bool chosen) {
    if (auto* frame = view.gameObject().GetComponent<Sprite>())
        frame->color = chosen ? kChosen : Color::White();
}

// Compares with a tolerance because the channels are floats, and leaves alpha out. Red 0.500 and
// 0.505 count as equal, 0.50 and 0.52 do not.
bool SameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

void ClearViews(Grid* grid) {
    if (grid) grid->gameObject().DestroyChildren();
}

void Relayout(Grid* grid) {
    if (grid) grid->repositionNow = true;
}

// A view cloned from a template into a grid, named after what it shows.
template <class View>
View* AddView(const Prefab& prefab, Grid* grid, const std::string& name) {
    // Null also comes back when the template has no such component, so callers test the result
    // before filling it.
    if (!prefab || !grid) return nullptr;
    SceneObject& row = prefab(grid->gameObject());
    row.name = name;
    return row.GetComponent<View>();
}

// Subtracts in 64 bits so that the difference cannot wrap, then holds it at the smallest 32-bit
// value. Gold 100 and price 30 give 70.
std::int32_t Subtract(std::int32_t gold, std::int32_t price) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(gold) - price,
                                                            std::numeric_limits<std::int32_t>::min()));
}

}  // namespace

// The order matters. Sorting comes first because AddItems copies the catalogue's items as they
// stand. The categories and the worn avatar arrive after SelectContent has already marked what it
// could, so the last ShowChosen is needed to mark them.
void AvatarManager::Start() {
    ResetPrice();
    SortAvatar();
    SelectContent(AvatarContentType::HAIR);
    AddContent();
    SetFirstAvatar();
    ShowChosen();
}

void AvatarManager::ResetPrice() {
    _price = 0;
    SetText(_priceLabel, "0");
}

// Sorts the shared catalogue itself, cheapest first and by name among equal prices: b at 50, z at
// 0 and a at 50 become z, a, b. The name keeps the order the same on repeated runs.
void AvatarManager::SortAvatar() {
    for (Models::AvatarContent& category : GameConstant::Avatars)
        std::sort(category.avatarItems.begin(), category.avatarItems.end(),
                  [](const Models::AvatarItem& a, const Models::AvatarItem& b) {
                      return a.price != b.price ? a.price < b.price : a.name < b.name;
                  });
}

// Clears the swatches here because AddColors only appends; called alone, it would leave the former
// category's colours in the grid.
void AvatarManager::SelectContent(AvatarContentType contentType) {
    ClearViews(_colorGrid);
    if (SceneObject* scroll = _itemGrid ? _itemGrid->gameObject().parent() : nullptr)
        if (auto* view = scroll->GetComponent<ScrollView>()) view->ResetPosition();
    // Set before AddItems, since BindItem asks WornName which row to mark. It is null without a
    // model, and then nothing is marked as worn.
    _selectedItem = _avatarModel ? _avatarModel->GetAvatarItemAsset(contentType) : nullptr;
    _selectedContent = contentType;
    AddItems(contentType);
    AddColors(contentType);
    ShowChosen();
}

std::string AvatarManager::WornName() const {
    if (!_selectedItem || !_selectedItem->HasPicture()) return "";
    std::string worn = _selectedItem->pictureName();
    // The catalogue rows carry the plain name, so hair shown in its variant under a hat would
    // otherwise match no row.
    if (worn.ends_with(AvatarPrice::kHatVariant)) worn.resize(worn.size() - AvatarPrice::kHatVariant.size());
    return worn;
}

void AvatarManager::ShowChosen() {
    const std::string worn = WornName();
    if (_contentGrid)
        for (SceneObject* row : _contentGrid->gameObject().children())
            if (auto* view = row->GetComponent<::AvatarContent>())
                Mark(*view, _selectedContent && view->contentType() == *_selectedContent);
    // Only rows now on show are touched; a row that scrolls in later gets its mark from BindItem.
    if (_itemList)
        for (const auto& [row, index] : _itemList->ShownRows())
            if (auto* view = row->GetComponent<::AvatarItem>())
                Mark(*view, !worn.empty() && view->picName() == worn);
    // A non-empty worn name implies that _selectedItem is set, which is why its tint can be read
    // here without another check.
    if (_colorGrid)
        for (SceneObject* row : _colorGrid->gameObject().children())
            if (auto* view = row->GetComponent<::AvatarColor>())
                Mark(*view, !worn.empty() && SameColor(view->color(), _selectedItem->tint()));
}

void AvatarManager::AddContent() {
    ClearViews(_contentGrid);
    for (const Models::AvatarContent& category : GameConstant::Avatars)
        if (auto* view = AddView<::AvatarContent>(_contentObject, _contentGrid, category.name + "Content"))
            view->Set(category.name, category.contentType);
    Relayout(_contentGrid);
}

void AvatarManager::AddItems(AvatarContentType contentType) {
    const Models::AvatarContent* category = AvatarPrice::Category(GameConstant::Avatars, contentType);
    // A copy, because rows are bound later by index into it. A category missing from the catalogue
    // gives an empty list, which still goes to Show so that the former items leave.
    _items = category ? category->avatarItems : std::vector<Models::AvatarItem>{};
    _itemsType = contentType;
    if (_itemList && _itemObject)
        _itemList->Show(_items.size(), _itemObject,
                        [this](SceneObject& row, size_t index) { BindItem(row, index); });
}

// Rows are reused, so name, icon, lock and mark are all set anew on every binding. An item priced
// 20 is locked until it is owned; one priced 0 never is.
void AvatarManager::BindItem(SceneObject& row, size_t index) {
    const Models::AvatarItem& item = _items[index];
    row.name = item.name;
    auto* view = row.GetComponent<::AvatarItem>();
    if (!view) return;
    const auto& owned = Models::User::Instance().avatarItems;
    view->Set(item.name, _itemsType, item.price > 0 && !AvatarPrice::IsOwned(owned, item.name));
    const std::string worn = WornName();
    Mark(*view, !worn.empty() && item.name == worn);
}

void AvatarManager::AddColors(AvatarContentType contentType) {
    // White unless a colour of the category parses; a code that does not parse gets no swatch.
    _lastColor = Color::White();
    if (const Models::AvatarContent* category = AvatarPrice::Category(GameConstant::Avatars, contentType)) {
        for (const Models::AvatarColor& record : category->avatarColors) {
            auto color = HtmlColor::Parse(record.code);
            if (!color) {
                Log::Warning("avatar editor: colour \"" + record.name + "\" has no colour code: \"" +
                             record.code + "\"");
                continue;
            }
            if (auto* view = AddView<::AvatarColor>(_colorObject, _colorGrid, record.name + "Color"))
                view->Set(*color);
            // The last colour that parses wins, and it becomes the tint of the next item tapped in
            // this category.
            _lastColor = *color;
        }
    }
    Relayout(_colorGrid);
}

void AvatarManager::SetFirstAvatar() {
    if (!_avatarModel) return;
    const auto& owned = Models::User::Instance().avatarItems;
    for (AvatarItemAsset& layer : _avatarModel->Assets()) {
        // The body keeps the picture it has when the player's record names none in use, so the
        // preview is not left without one.
        if (layer.avatarType != AvatarContentType::BODY) layer.Clear();
        for (const Models::UserAvatar& entry : owned) {
            if (!entry.use || entry.contentType != layer.avatarType) continue;
            // A worn part whose stored colour is unreadable still shows, in white.
            AvatarModel::ShowPicture(layer, entry.name,
                                     HtmlColor::Parse("#" + entry.color).value_or(Color::White()));
        }
    }
    // Runs after the loop, because the hat layer may be filled later than the hair layer.
    FixHair();
}

// Only the preview and the total change here; ownership and gold stay as they are, so an item can
// be tried on without being bought.
void AvatarManager::Build(const std::string& spriteName, AvatarContentType contentType, Color color) {
    if (!_avatarModel) return;
    _avatarModel->Build(spriteName, contentType, color);
    _lastColor = color;
    // The hair follows the hat before the total is taken, so the total prices the pictures that are saved.
    FixHair();
    _price = AvatarPrice::Total(_avatarModel->GetProperty(), Models::User::Instance().avatarItems,
                                GameConstant::Avatars);
    SetText(_priceLabel, NumberFormat::Whole(_price));
    ShowChosen();
}

// The name may already carry the hat variant. That does no harm: FixHair does not add it a second
// time and removes it if no hat is worn.
void AvatarManager::TapColor(Color color) {
    if (_selectedItem && _selectedItem->HasPicture())
        Build(_selectedItem->pictureName(), _selectedItem->avatarType, color);
}

// Goes by the picture's name, not just by the layer being filled: "Hat3" counts, while "Cap1" in
// the same layer does not and leaves the hair plain. The cut to three characters is also valid for
// shorter names.
bool AvatarManager::HasHat() const {
    const AvatarItemAsset* hat =
        _avatarModel ? _avatarModel->GetAvatarItemAsset(AvatarContentType::HAT) : nullptr;
    if (!hat || !hat->HasPicture()) return false;
    std::string name = hat->pictureName().substr(0, 3);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "hat";
}

// Swaps hair between its plain picture and its variant under a hat, keeping the tint. Running it
// again changes nothing, so it can follow each change of the preview.
void AvatarManager::FixHair() {
    if (!_avatarModel) return;
    const bool hat = HasHat();
    for (AvatarItemAsset& layer : _avatarModel->Assets()) {
        if (layer.avatarType != AvatarContentType::HAIR || !layer.HasPicture()) continue;
        const std::string name = layer.pictureName();
        if (hat && !IsHatVariant(name))
            AvatarModel::ShowPicture(layer, name + std::string(AvatarPrice::kHatVariant), layer.tint());
        else if (!hat && IsHatVariant(name))
            AvatarModel::ShowPicture(layer, AvatarPrice::ItemName(name), layer.tint());
    }
}

void AvatarManager::Save() {
    auto* dialog = _services.dialog;
    if (!dialog || !_avatarModel || _saving) return;
    std::vector<Models::UserAvatar> list = _avatarModel->GetProperty();
    // The dialog may be answered after the editor is gone, so its callbacks hold the editor weakly
    // and check it before use.
    auto self = WeakRef<AvatarManager>();
    auto close = [dialog] { dialog->Close(); };
    // Gold equal to the price is enough: with a price of 50, 50 goes on to the confirmation and 49
    // leads to the offer of the gold tab. A free look skips this test whatever the balance.
    if (_price > 0 && Models::User::Instance().gold < _price) {
        dialog->ShowYesDialog(
            Localization::Get("dialog_low_coin"),
            [self, close] {
                close();
                if (auto* m = self.get(); m && m->showGoldTab) m->showGoldTab();
            },
            close);
        return;
    }
    const bool paid = _price > 0;
    // A look that costs gold says how much before the player agrees.
    dialog->ShowYesDialog(
        paid ? Localization::Format("dialog_buy_avatar_price", NumberFormat::Whole(_price))
             : Localization::Get("dialog_buy_avatar"),
        [self, close, list, paid] {
            close();
            if (auto* m = self.get()) m->Send(list, paid);
        },
        close);
}

void AvatarManager::Send(std::vector<Models::UserAvatar> list, bool paid) {
    auto* server = _services.server;
    auto* dialog = _services.dialog;
    // Tested again although Save did so, because the confirmation is answered later than the tap
    // that opened it.
    if (!server || _saving) return;
    if (dialog) dialog->ShowLoading();
    // Set before the request goes out: a callback run at once would clear it, and setting it
    // afterwards would block later saves.
    _saving = true;
    // Fixed now, because the player can go on trying items while the answer is awaited, and Build
    // then changes _price.
    const std::int32_t charged = paid ? _price : 0;
    auto self = WeakRef<AvatarManager>();
    server->SaveAvatar(
        list,
        [self, list, charged, dialog] {
            if (dialog) dialog->CloseLoading();
            if (auto* m = self.get()) m->OnSaved(list, charged);
        },
        [self, dialog] {
            // Nothing was charged or stored: the preview, the total and the player's record stay.
            if (dialog) dialog->CloseLoading();
            if (auto* m = self.get()) m->_saving = false;
        });
}

void AvatarManager::OnSaved(const std::vector<Models::UserAvatar>& list, std::int32_t charged) {
    _saving = false;
    // Ownership is recorded before the header and the item rows are refreshed, as Reset reads it
    // to decide the locks.
    AddAvatar(list);
    // A free save has no gold to change, so the header is only redrawn; the same happens when
    // setGold is not set.
    if (charged > 0 && setGold)
        setGold(Subtract(Models::User::Instance().gold, charged));
    else if (refreshHeader)
        refreshHeader();
    ResetPrice();
    Reset();
    // A separate copy with the use flag forced on, so the receiver sees the whole saved list as
    // worn whatever flags it came with.
    std::vector<Models::UserAvatar> worn = list;
    for (Models::UserAvatar& entry : worn) entry.use = true;
    if (refreshAvatar) refreshAvatar(worn);
}

void AvatarManager::AddAvatar(const std::vector<Models::UserAvatar>& list) {
    auto& owned = Models::User::Instance().avatarItems;
    // Clearing first takes off the parts the new look lacks. With A worn and B owned, saving B and
    // C leaves A owned but not worn, marks B worn, and adds C as worn.
    for (Models::UserAvatar& entry : owned) entry.use = false;
    for (const Models::UserAvatar& entry : list) {
        auto it = std::find_if(owned.begin(), owned.end(),
                               [&entry](const Models::UserAvatar& a) { return a.name == entry.name; });
        // Insertion can move the vector's storage, so the iterator is taken from its result. The
        // match is by name, so saving an owned part again updates its entry instead of adding a
        // second one.
        if (it == owned.end()) it = owned.insert(owned.end(), entry);
        // The colour is saved with the part, as the server keeps it.
        it->color = entry.color;
        it->use = true;
    }
}

void AvatarManager::Reset() {
    if (!_selectedItem) return;
    // Lists the items again instead of only marking them, because the locks are set when a row is
    // bound. The swatches and the last colour stay, unlike after SelectContent.
    AddItems(_selectedItem->avatarType);
    ShowChosen();
}

// Has to run before Start, which is where the categories are built and which skips them while grid
// or template is missing.
void AvatarManager::Bind(const UiScreen& editor, Prefab content, Prefab item, Prefab color) {
    _avatarModel = &editor.Get<AvatarModel>("AvatarModel");
    _priceLabel = &editor.Get<Label>("PriceLabel");
    _contentGrid = &editor.Get<Grid>("ContentGrid");
    _itemGrid = &editor.Get<Grid>("ItemGrid");
    // Adds a component to the grid's object, so binding is meant to happen once per editor.
    _itemList = &_itemGrid->gameObject().AddComponent<RecycledList>();
    _colorGrid = &editor.Get<Grid>("ColorGrid");
    _contentObject = std::move(content);
    _itemObject = std::move(item);
    _colorObject = std::move(color);
    editor.OnClick("SaveButton", [this] { Save(); });
}
