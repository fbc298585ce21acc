#pragma once
#include "net/Services.h"

class SceneObject;

// The first scene, "Preload": a backdrop and "PreloadManager" (the version check); the dialog box that
// every later scene keeps comes with the services.
namespace PreloadScene {
void Build(SceneObject& root, const Services& services);
}
