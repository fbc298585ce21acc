#pragma once
#include <string>
#include <vector>

#include "avatar/AvatarItemAsset.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "net/models/Avatar.h"

// The layered figure of an avatar view: one tinted picture layer per part, bottom layer first. It draws
// avatar descriptions (lists of worn parts) and reports what it shows.
class AvatarModel : public Behaviour {
  public:
    // Adds a layer on top of the others; the first layer of a type is the one that type uses. Layers are
    // set up once, before anyone holds on to one of them.
    void AddLayer(AvatarContentType type, TextureWidget& widget);
    const std::vector<AvatarItemAsset>& Assets() const { return _assets; }
    std::vector<AvatarItemAsset>& Assets() { return _assets; }

    // On the first layer of contentType: shows the layer picture named spriteName in color. An empty name
    // or one no picture bears empties the layer (still tinted). No layer of that type: nothing happens.
    void Build(const std::string& spriteName, AvatarContentType contentType, Color color);
    // Draws a description: the worn entries in list order, so a later entry of a type overrides an earlier
    // one. An entry of an unknown part type, or whose "#" + color is no HTML colour, is logged and skipped.
    // Layers no drawn entry touches keep what they show.
    void Build(const std::vector<Models::UserAvatar>& avatars);
    // Shows the layer picture named picName on one given layer (as Build does for the first of a type).
    static void ShowPicture(AvatarItemAsset& layer, const std::string& picName, Color color);

    // The first layer of a type, or null.
    AvatarItemAsset* GetAvatarItemAsset(AvatarContentType contentType);
    const AvatarItemAsset* GetAvatarItemAsset(AvatarContentType contentType) const;

    // What the model shows: one entry per layer with a picture, in layer order, ID 0, the tint as RRGGBB
    // in upper case, use false.
    std::vector<Models::UserAvatar> GetProperty() const;

    // Empties every layer except BODY's; with tintWhite their tint also goes back to white.
    void ClearExceptBody(bool tintWhite);

  private:
    std::vector<AvatarItemAsset> _assets;
};
