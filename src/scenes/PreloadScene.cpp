/*
 * Loads the preload screen, then completes the services before the network notice and
 * PreloadManager receive them, and binds the manager to the server problem panel.
 */
#include "scenes/PreloadScene.h"

#include "engine/UiScreen.h"
#include "menus/NetworkNotice.h"
#include "menus/PreloadManager.h"
#include "scenes/SceneServices.h"

namespace PreloadScene {

void Build(SceneObject& root, const Services& given) {
    UiScreen screen = UiScreen::LoadInto(root, "Preload.json");
    const Services services = Scenes::ForScene(given, root);
    NetworkNotice::Attach(services);
    auto& preload = screen.Add<PreloadManager>("PreloadManager", services);
    preload.Bind(UiScreen::Load(root, "ServerProblemPanel.json"));
}

}  // namespace PreloadScene
