#include "avatar/AvatarItemAsset.h"

void AvatarItemAsset::Show(const std::string& picName, const std::string& textureName, Color color) {
    pictureName_ = picName;
    tint_ = color;
    TextureWidget* widget = sprite.get();
    if (!widget) return;
    widget->textureName = textureName;
    widget->color = color;
    // Off and on again, so that whatever draws it picks up the new picture at once.
    widget->SetEnabled(false);
    widget->SetEnabled(true);
}

void AvatarItemAsset::Clear() {
    pictureName_.clear();
    TextureWidget* widget = sprite.get();
    if (!widget) return;
    widget->textureName.clear();
    // A widget without a picture is switched off, so that the front end does not look for one.
    widget->SetEnabled(false);
}

void AvatarItemAsset::SetTint(Color color) {
    tint_ = color;
    if (TextureWidget* widget = sprite.get()) widget->color = color;
}
