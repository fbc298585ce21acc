#pragma once
#include <functional>
#include <string>
#include <vector>

class SceneObject;
struct UiNode;

// Widget kinds of the screen files. The standard kinds are built in; other layers add their own (an avatar
// view, for one) before the first file is read. A kind's builder adds its components to an object the
// loader has already made, named and placed.
namespace UiKinds {

using Builder = std::function<void(SceneObject& object, const UiNode& node)>;

// members: the kind's own members beyond those every object has (name, kind, position, anchor,
// rotation, scale, active, children, collider).
void Register(const std::string& kind, std::vector<std::string> members, Builder builder);
bool Known(const std::string& kind);
bool Allows(const std::string& kind, const std::string& member);
void Build(SceneObject& object, const UiNode& node);

}  // namespace UiKinds
