#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Widgets.h"
#include "net/models/Avatar.h"

class UiScreen;

// A category of the avatar editor: its icon; a tap opens the category's items and colours.
class AvatarContent : public Behaviour {
  public:
    void Set(const std::string& picName, AvatarContentType contentType);
    void Select();
    void Deselect() {}
    void OnClick() override { Select(); }

    AvatarContentType contentType() const { return _contentType; }

    // Takes its picture "Pic" from its view (templates/AvatarContentObject.json). Throws UiError naming the
    // file and the path of a missing widget.
    void Bind(const UiScreen& view);

  private:
    TextureWidget* _pic = nullptr;
    AvatarContentType _contentType = AvatarContentType::HAIR;
};
