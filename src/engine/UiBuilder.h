#pragma once

class SceneObject;
struct UiNode;

// Builds checked nodes into scene objects under a parent and returns the node's object.
namespace UiBuilder {
SceneObject& Build(SceneObject& parent, const UiNode& node);
}
