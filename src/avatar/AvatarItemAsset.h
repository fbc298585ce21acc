#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "net/models/Avatar.h"

// One layer of an avatar: which part it shows and the texture widget that shows it. The picture's name
// and tint are kept beside the widget, because the widget only knows the sprite it draws.
struct AvatarItemAsset {
    AvatarContentType avatarType = AvatarContentType::BODY;
    Ref<TextureWidget> sprite;

    const std::string& pictureName() const { return pictureName_; }
    bool HasPicture() const { return !pictureName_.empty(); }
    Color tint() const { return tint_; }

    // Shows a picture (textureName: its sprite) in a tint.
    void Show(const std::string& picName, const std::string& textureName, Color color);
    // Shows nothing; the tint stays.
    void Clear();
    void SetTint(Color color);

  private:
    std::string pictureName_;
    Color tint_ = Color::White();
};
