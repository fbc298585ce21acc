#pragma once
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"

namespace Controller {

// A picture known by name; textureName is the sprite the front end draws for it.
struct Texture {
    std::string name;
    std::string textureName;
};

// The avatar pictures of the scene, found by name. Layer pictures are the sprites "Avatar_<name>" of the
// art folder (hair also as "<name>-d", its variant under a hat); the icons of the editor's lists are the
// sprites "AvatarIcon_<name>", and an item without an icon of its own shows its layer picture.
class TextureManager : public SceneSingleton<TextureManager> {
  public:
    static constexpr const char* kLayerPrefix = "Avatar_";
    static constexpr const char* kIconPrefix = "AvatarIcon_";

    // Reads the art folder of the settings.
    TextureManager();

    // Replaces both lists with the pictures of a sprite folder (files name.svg or name.png).
    void Load(const std::string& spriteDirectory);

    // The first layer picture named exactly picName (letter case counts), or null.
    const Texture* GetAvatarTexture(const std::string& picName) const;
    // The first icon picture named exactly picName, or null.
    const Texture* GetAvatarItemTexture(const std::string& picName) const;

    const std::vector<Texture>& avatarTextures() const { return _avatarTextures; }
    const std::vector<Texture>& avatarItemTextures() const { return _avatarItemTexture; }

  private:
    std::vector<Texture> _avatarTextures;
    std::vector<Texture> _avatarItemTexture;
};

}  // namespace Controller
