#pragma once
#include "engine/Widgets.h"

namespace Views::GamePlay {

// The highlight of one direction arrow of a wall point. Its object carries an Animator (flag "select")
// and has the arrow's picture as its first child, a Sprite that is drawn on top while selected. A child
// named "Highlight", where there is one, is the look of the selected arrow: shown only while selected.
class WallPointAnimation : public Behaviour {
  public:
    void Select();
    void Deselect();
    bool selected() const { return _selected; }

    void Start() override;

  private:
    void FindParts();
    Animator* _animator = nullptr;
    Sprite* ArrowSprite() const;
    bool _selected = false;
    SceneObject* _highlight = nullptr;
};

}  // namespace Views::GamePlay
