#pragma once
#include <string>

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

// Small builders for the scenes' objects. Positions are local to the parent, in world units of the
// 1080 x 1920 reference screen (origin bottom-left, y up); sizes are centred on the object.
namespace SceneKit {

SceneObject& Empty(SceneObject& parent, const std::string& name, Vector2 position = {}, bool active = true);
Sprite& AddSprite(SceneObject& parent, const std::string& name, const std::string& spriteName,
                  Vector2 position, Vector2 size, int depth, Color color = Color::White());
Label& AddLabel(SceneObject& parent, const std::string& name, const std::string& key, Vector2 position,
                Vector2 size, int fontSize, int depth, Color color = Color::Black());
// An object with a sprite, a collider of the same size and a button.
Button& AddButton(SceneObject& parent, const std::string& name, const std::string& spriteName,
                  Vector2 position, Vector2 size, int depth, Color color = Color::White());
// A button with a centred label child named labelName.
Button& AddTextButton(SceneObject& parent, const std::string& name, const std::string& labelName,
                      const std::string& key, Vector2 position, Vector2 size, int depth);

}  // namespace SceneKit
