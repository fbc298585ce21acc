/*
 * Indexes the sprite files of a folder by picture name, in one list for avatar layers and one for
 * icons. Load gathers the file stems, sorts them into the lists by prefix and then lets layer
 * pictures fill in for missing icons. The two getters search those lists in order, and the
 * pointers they return hold only until the next Load.
 */
#include "avatar/TextureManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace Controller {
namespace {

const Texture* FindByName(const std::vector<Texture>& textures, const std::string& name) {
    for (const Texture& t : textures)
        if (t.name == name) return &t;
    return nullptr;
}

bool HasPrefix(const std::string& s, const std::string& prefix) {
    // The name must be longer than the prefix, so a file called just "Avatar_.png" gives no
    // picture with an empty name.
    return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TextureManager::TextureManager() {
    Load(Settings::Current().assetsDir + "/sprites");
}

void TextureManager::Load(const std::string& spriteDirectory) {
    _avatarTextures.clear();
    _avatarItemTexture.clear();
    // Sorted and without duplicates, so that an svg and a png of one sprite give one picture.
    std::set<std::string> sprites;
    std::error_code ec;
    // The error_code forms report a failure instead of throwing. A folder that cannot be opened
    // leaves both lists empty, and a failure midway keeps the sprites found so far; both end in
    // the warning below.
    for (fs::directory_iterator it(spriteDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::string ext = path.extension().string();
        if ((ext == ".svg" || ext == ".png") && it->is_regular_file(ec)) sprites.insert(path.stem().string());
    }
    if (ec) Log::Warning("avatar: cannot read the pictures in " + spriteDirectory + ": " + ec.message());

    const std::string layer = kLayerPrefix, icon = kIconPrefix;
    for (const std::string& sprite : sprites) {
        if (HasPrefix(sprite, icon))
            _avatarItemTexture.push_back({sprite.substr(icon.size()), sprite});
        else if (HasPrefix(sprite, layer))
            _avatarTextures.push_back({sprite.substr(layer.size()), sprite});
    }
    // Runs after all icons are listed, so that an item's own icon wins. "Avatar_Cap" without
    // "AvatarIcon_Cap" adds the icon "Cap" drawn with the sprite "Avatar_Cap", while "Long-d"
    // stays a layer picture only.
    for (const Texture& t : _avatarTextures) {
        bool hatVariant = t.name.find("-d") != std::string::npos;
        if (!hatVariant && !FindByName(_avatarItemTexture, t.name)) _avatarItemTexture.push_back(t);
    }
    Log::Debug("avatar: " + std::to_string(_avatarTextures.size()) + " layer pictures, " +
               std::to_string(_avatarItemTexture.size()) + " icons from " + spriteDirectory);
}

const Texture* TextureManager::GetAvatarTexture(const std::string& picName) const {
    return FindByName(_avatarTextures, picName);
}

const Texture* TextureManager::GetAvatarItemTexture(const std::string& picName) const {
    return FindByName(_avatarItemTexture, picName);
}

}  // namespace Controller
