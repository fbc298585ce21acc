/*
 * Keeps the layers of one avatar and translates between pictures on texture widgets and the list
 * of UserAvatar entries. AddLayer has to register a part before Build can show anything for it.
 * ShowPicture is the shared step that turns a name into a texture, and GetProperty reads the
 * layers back into a list.
 */
#include "avatar/AvatarModel.h"

#include <cstdint>
#include <string>

#include "avatar/HtmlColor.h"
#include "avatar/TextureManager.h"
#include "engine/Log.h"

void AvatarModel::AddLayer(AvatarContentType type, TextureWidget& widget) {
    AvatarItemAsset layer;
    layer.avatarType = type;
    layer.sprite = widget.WeakRef<TextureWidget>();
    _assets.push_back(std::move(layer));
    _assets.back().Clear();
    // Clear leaves the tint alone, so the colour set on the widget in the scene becomes the
    // layer's first tint.
    _assets.back().SetTint(widget.color);
}

void AvatarModel::ShowPicture(AvatarItemAsset& layer, const std::string& picName, Color color) {
    const Controller::Texture* texture = nullptr;
    // An empty name is a plain request for no picture and gives no warning; an unknown name
    // empties the layer as well but is logged.
    if (!picName.empty()) {
        if (auto* textures = Controller::TextureManager::Instance())
            texture = textures->GetAvatarTexture(picName);
        else
            Log::Error("avatar: no texture manager in the scene");
        if (!texture) Log::Warning("avatar: no picture named \"" + picName + "\"");
    }
    if (texture) {
        layer.Show(texture->name, texture->textureName, color);
    } else {
        layer.Clear();
        layer.SetTint(color);
    }
}

void AvatarModel::Build(const std::string& spriteName, AvatarContentType contentType, Color color) {
    if (AvatarItemAsset* layer = GetAvatarItemAsset(contentType)) ShowPicture(*layer, spriteName, color);
}

// Touches only the parts that have a usable worn entry. Other layers keep their pictures, so a
// caller that wants a fresh start clears them first.
void AvatarModel::Build(const std::vector<Models::UserAvatar>& avatars) {
    for (const Models::UserAvatar& entry : avatars) {
        if (!entry.use) continue;
        auto type = static_cast<std::int32_t>(entry.contentType);
        // The test relies on HAIR and EYE being the ends of the accepted range; a part type added
        // outside them would be skipped here.
        if (type < static_cast<std::int32_t>(AvatarContentType::HAIR) ||
            type > static_cast<std::int32_t>(AvatarContentType::EYE)) {
            Log::Warning("avatar: skipped \"" + entry.name + "\", its part type " + std::to_string(type) +
                         " is unknown");
            continue;
        }
        // The colour is stored without its "#", so "FF0000" is parsed as "#FF0000". An unreadable
        // one skips the entry here, whereas the editor's SetFirstAvatar falls back to white.
        auto color = HtmlColor::Parse("#" + entry.color);
        if (!color) {
            Log::Warning("avatar: skipped \"" + entry.name + "\", its colour \"" + entry.color +
                         "\" is not a colour");
            continue;
        }
        Build(entry.name, entry.contentType, *color);
    }
}

AvatarItemAsset* AvatarModel::GetAvatarItemAsset(AvatarContentType contentType) {
    for (AvatarItemAsset& layer : _assets)
        if (layer.avatarType == contentType) return &layer;
    return nullptr;
}

const AvatarItemAsset* AvatarModel::GetAvatarItemAsset(AvatarContentType contentType) const {
    // The cast lets both versions share one search, which itself modifies nothing.
    return const_cast<AvatarModel*>(this)->GetAvatarItemAsset(contentType);
}

std::vector<Models::UserAvatar> AvatarModel::GetProperty() const {
    std::vector<Models::UserAvatar> shown;
    for (const AvatarItemAsset& layer : _assets) {
        // Empty layers are left out, so a part that was taken off is simply absent from the list.
        if (!layer.HasPicture()) continue;
        Models::UserAvatar entry;
        entry.contentType = layer.avatarType;
        entry.name = layer.pictureName();
        entry.color = HtmlColor::ToRgbHex(layer.tint());
        shown.push_back(std::move(entry));
    }
    return shown;
}

void AvatarModel::ClearExceptBody(bool tintWhite) {
    for (AvatarItemAsset& layer : _assets) {
        if (layer.avatarType == AvatarContentType::BODY) continue;
        layer.Clear();
        // Clear keeps the old tint, so going back to white has to be asked for.
        if (tintWhite) layer.SetTint(Color::White());
    }
}
