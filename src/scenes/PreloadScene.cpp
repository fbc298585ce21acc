/*
 * Loads the screen, attaches the preload manager to an object named in it, then builds the dialog
 * box under the same root.
 */
#include "scenes/PreloadScene.h"

#include "engine/DialogBox.h"
#include "engine/UiScreen.h"
#include "menus/PreloadManager.h"

namespace PreloadScene {

void Build(SceneObject& root) {
    UiScreen::LoadInto(root, "Preload.json").Add<PreloadManager>("PreloadManager");
    BuildDialogBox(root);
}

}  // namespace PreloadScene
