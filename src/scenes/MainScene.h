#pragma once
#include "net/Services.h"

class SceneObject;

// The scene "Main": the menu part and the match part side by side; GameSceneManager switches between them.
namespace MainScene {
void Build(SceneObject& root, const Services& services);
}

namespace Scenes {
// Registers every scene builder with the scene manager, and the screen files' own kinds ("avatar"). Each
// scene is handed a copy of services when it loads; members left empty are filled as ForScene says.
void RegisterAll(const Services& services = {});
}  // namespace Scenes
