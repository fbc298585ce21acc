#pragma once

class SceneObject;
struct UiNode;

// Builds checked nodes into scene objects under a parent and returns the node's object.
namespace UiBuilder {
SceneObject& Build(SceneObject& parent, const UiNode& node);
// Builds the node's components and children onto an object that already stands; the node's own name and
// placement are left out.
void BuildInto(SceneObject& target, const UiNode& node);
}  // namespace UiBuilder
