#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Widgets.h"

// A colour swatch of the avatar editor: shows its colour; a tap repaints the part being edited.
class AvatarColor : public Behaviour {
  public:
    void Set(Color color);
    void Select();
    void Deselect() {}
    void OnClick() override { Select(); }

    Color color() const { return _color; }

    Sprite* _pic = nullptr;

  private:
    Color _color = Color::White();
};
