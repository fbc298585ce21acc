#pragma once
#include "net/Services.h"

class SceneObject;

namespace Scenes {
// The services a scene loading under root hands to its controllers: those given, with each empty member
// of the program's lifetime taken from the process defaults (the curl request layer, the REST client
// among the survivors, the dialog box kept from an earlier scene, or one built under root now).
Services ForScene(const Services& given, SceneObject& root);
}  // namespace Scenes
