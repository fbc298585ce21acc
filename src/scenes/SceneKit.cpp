/*
 * Builds widgets in layers, each builder reusing a simpler one and returning a reference to what
 * it made so that the caller can adjust it. A text button is a button with a label child, a button
 * is a sprite with a collider, and sprites and labels start from an empty object.
 */
#include "scenes/SceneKit.h"

namespace SceneKit {

SceneObject& Empty(SceneObject& parent, const std::string& name, Vector2 position, bool active) {
    SceneObject& o = parent.AddChild(name);
    o.transform.localPosition = position;
    o.SetActive(active);
    return o;
}

Sprite& AddSprite(SceneObject& parent, const std::string& name, const std::string& spriteName,
                  Vector2 position, Vector2 size, int depth, Color color) {
    SceneObject& o = Empty(parent, name, position);
    auto& s = o.AddComponent<Sprite>();
    s.spriteName = spriteName;
    s.size = size;
    s.depth = depth;
    s.color = color;
    return s;
}

Label& AddLabel(SceneObject& parent, const std::string& name, const std::string& key, Vector2 position,
                Vector2 size, int fontSize, int depth, Color color) {
    SceneObject& o = Empty(parent, name, position);
    auto& l = o.AddComponent<Label>();
    l.size = size;
    l.fontSize = fontSize;
    l.depth = depth;
    l.color = color;
    // With an empty key no key is set, which leaves the text to the caller.
    if (!key.empty()) l.SetKey(key);
    return l;
}

Button& AddButton(SceneObject& parent, const std::string& name, const std::string& spriteName,
                  Vector2 position, Vector2 size, int depth, Color color) {
    Sprite& s = AddSprite(parent, name, spriteName, position, size, depth, color);
    auto& col = s.gameObject().AddComponent<BoxCollider>();
    col.size = size;
    auto& b = s.gameObject().AddComponent<Button>();
    // Set to the sprite's own starting tint, so the button's default colour agrees with what is
    // first drawn.
    b.defaultColor = color;
    return b;
}

Button& AddTextButton(SceneObject& parent, const std::string& name, const std::string& labelName,
                      const std::string& key, Vector2 position, Vector2 size, int depth) {
    Button& b = AddButton(parent, name, "Button", position, size, depth);
    // The label sits at offset zero with the button's full size, and one depth step from the
    // sprite: a button at depth 5 has its text at 6.
    AddLabel(b.gameObject(), labelName, key, {}, size, 40, depth + 1, Color::White());
    return b;
}

}  // namespace SceneKit
