/*
 * Builds the Main scene with its menu and match parts, and registers the builders by scene name.
 * One services object, completed first, is handed to each part in turn.
 */
#include "scenes/MainScene.h"

#include "avatar/AvatarView.h"
#include "engine/SceneManager.h"
#include "engine/UiKinds.h"
#include "engine/UiNode.h"
#include "engine/UiScreen.h"
#include "menus/NetworkNotice.h"
#include "scenes/MatchScene.h"
#include "scenes/MenuScene.h"
#include "scenes/PreloadScene.h"
#include "scenes/SceneServices.h"

namespace MainScene {

void Build(SceneObject& root, const Services& given) {
    UiScreen scene = UiScreen::LoadInto(root, "Main.json");
    Services services = Scenes::ForScene(given, root);
    // Must come before MatchScene::Build, which binds the switch through this pointer. Only the
    // local copy changes, not `given`.
    services.scenes = &MatchScene::BuildSwitch(scene);
    MenuScene::BuildChannels(root, scene.Object("MatchGo"), services);
    NetworkNotice::Attach(services);
    MatchScene::Build(scene, services);
    MenuScene::Build(root, scene.Object("MainGo"), scene.Object("MatchGo"), services);
}

}  // namespace MainScene

namespace Scenes {
void RegisterAll(const Services& services) {
    UiKinds::Register("avatar", {"size", "depth"},
                      [](SceneObject& o, const UiNode& n) { AddAvatarLayers(o, n.size.x, n.depth); });
    // Captured by value because `services` may be the default argument, a temporary that is gone
    // once registration returns.
    SceneManager::Register("Preload", [services](SceneObject& root) { PreloadScene::Build(root, services); });
    SceneManager::Register("Main", [services](SceneObject& root) { MainScene::Build(root, services); });
}
}  // namespace Scenes
