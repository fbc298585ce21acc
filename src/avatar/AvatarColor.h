#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Widgets.h"

class UiScreen;

// A colour swatch of the avatar editor: shows its colour; a tap repaints the part being edited.
class AvatarColor : public Behaviour {
  public:
    void Set(Color color);
    void Select();
    void Deselect() {}
    void OnClick() override { Select(); }

    Color color() const { return _color; }

    // Takes its picture "Pic" from its view (templates/AvatarColorObject.json). Throws UiError naming the
    // file and the path of a missing widget.
    void Bind(const UiScreen& view);

  private:
    Sprite* _pic = nullptr;
    Color _color = Color::White();
};
