#pragma once
#include <functional>

class SceneObject;

// A template of the scene: builds a fresh copy under a parent and returns it.
using Prefab = std::function<SceneObject&(SceneObject& parent)>;
