#pragma once

class SceneObject;

// The first scene, "Preload": a backdrop, "PreloadManager" (the version check) and the dialog box that
// every later scene keeps.
namespace PreloadScene {
void Build(SceneObject& root);
}
