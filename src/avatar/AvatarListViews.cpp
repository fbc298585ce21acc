/*
 * Fills the small views of the avatar editor's three grids and turns their taps into calls on the
 * AvatarManager. Bind has to come before Set, because Set draws into the widgets Bind found. Taps
 * do nothing while no manager exists.
 */
#include "avatar/AvatarColor.h"
#include "avatar/AvatarContent.h"
#include "avatar/AvatarItem.h"
#include "avatar/AvatarManager.h"
#include "avatar/TextureManager.h"
#include "engine/UiScreen.h"

namespace {

// An unknown picture, or a missing texture manager, clears the name and switches the widget off,
// so a reused row does not keep its former icon.
void ShowIcon(TextureWidget* pic, const std::string& picName) {
    if (!pic) return;
    const auto* textures = Controller::TextureManager::Instance();
    const Controller::Texture* icon = textures ? textures->GetAvatarItemTexture(picName) : nullptr;
    pic->textureName = icon ? icon->textureName : "";
    pic->SetEnabled(icon != nullptr);
}

}  // namespace

void AvatarContent::Set(const std::string& picName, AvatarContentType contentType) {
    _contentType = contentType;
    ShowIcon(_pic, picName);
}

void AvatarContent::Select() {
    if (auto* manager = AvatarManager::Instance()) manager->SelectContent(_contentType);
}

void AvatarItem::Set(const std::string& picName, AvatarContentType contentType, bool locked) {
    _picName = picName;
    _contentType = contentType;
    ShowIcon(_pic, picName);
    SetShown(_lockGo, locked);
}

void AvatarItem::Select() {
    // The tint is the manager's last colour, since an item carries none of its own.
    if (auto* manager = AvatarManager::Instance())
        manager->Build(_picName, _contentType, manager->LastColor());
}

void AvatarColor::Set(Color color) {
    // Kept apart from the sprite, because taps and the chosen mark read this value.
    _color = color;
    if (_pic) _pic->color = color;
}

void AvatarColor::Select() {
    if (auto* manager = AvatarManager::Instance()) manager->TapColor(_color);
}

void AvatarContent::Bind(const UiScreen& view) {
    _pic = &view.Get<TextureWidget>("Pic");
}

void AvatarItem::Bind(const UiScreen& view) {
    _pic = &view.Get<TextureWidget>("Pic");
    _lockGo = &view.Object("LockGo");
}

void AvatarColor::Bind(const UiScreen& view) {
    _pic = &view.Get<Sprite>("Pic");
}
