#pragma once
#include <functional>

#include "engine/Widgets.h"
#include "rules/Records.h"

namespace Views::GamePlay {

// One board cell's tile: its colour (resting and offered) and its tap action.
class Tile : public Behaviour {
  public:
    Vector2Int Cell;
    const std::function<void()>& OnTap() const { return _onTap; }
    void SetOnTap(std::function<void()> action) { _onTap = std::move(action); }
    // The button's resting colour and the sprite's colour both become the value.
    void SetColor(Color color);
    Color GetColor() const;

    void OnEnable() override;
    void OnClick() override;

  private:
    void FindParts();
    Sprite* _sprite = nullptr;
    Button* _button = nullptr;
    std::function<void()> _onTap;
};

}  // namespace Views::GamePlay
