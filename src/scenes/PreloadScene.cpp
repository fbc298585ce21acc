#include "scenes/PreloadScene.h"

#include "engine/DialogBox.h"
#include "menus/PreloadManager.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace PreloadScene {

void Build(SceneObject& root) {
    AddSprite(root, "PreloadBackground", "MenuBackground", {540, 960}, {1080, 1920}, -10);
    Empty(root, "PreloadManager").AddComponent<PreloadManager>();
    BuildDialogBox(root);
}

}  // namespace PreloadScene
