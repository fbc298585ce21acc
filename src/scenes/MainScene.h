#pragma once

class SceneObject;

// The scene "Main": the menu part and the match part side by side; GameSceneManager switches between them.
namespace MainScene {
void Build(SceneObject& root);
}

namespace Scenes {
// Registers every scene builder with the scene manager, and the screen files' own kinds ("avatar").
void RegisterAll();
}  // namespace Scenes
