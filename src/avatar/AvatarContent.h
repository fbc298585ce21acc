#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Widgets.h"
#include "net/models/Avatar.h"

// A category of the avatar editor: its icon; a tap opens the category's items and colours.
class AvatarContent : public Behaviour {
  public:
    void Set(const std::string& picName, AvatarContentType contentType);
    void Select();
    void Deselect() {}
    void OnClick() override { Select(); }

    AvatarContentType contentType() const { return _contentType; }

    TextureWidget* _pic = nullptr;

  private:
    AvatarContentType _contentType = AvatarContentType::HAIR;
};
