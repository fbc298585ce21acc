#include "match/views/Tile.h"

#include "engine/SceneObject.h"

namespace Views::GamePlay {

void Tile::FindParts() {
    if (!_sprite) _sprite = gameObject().GetComponentInChildren<Sprite>(true);
    if (!_button) {
        _button = gameObject().GetComponent<Button>();
        // The tile's colour is set only through SetColor: the button must not tint it when pressed.
        if (_button) _button->pressedColor = _button->defaultColor;
    }
}

void Tile::OnEnable() {
    FindParts();
}

void Tile::SetColor(Color color) {
    FindParts();
    if (_button) {
        _button->defaultColor = color;
        _button->pressedColor = color;
    }
    if (_sprite) _sprite->color = color;
}

Color Tile::GetColor() const {
    return _sprite ? _sprite->color : Color::White();
}

void Tile::OnClick() {
    if (_onTap) _onTap();
}

}  // namespace Views::GamePlay
