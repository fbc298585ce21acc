#include "scenes/MainScene.h"

#include "avatar/AvatarView.h"
#include "engine/SceneManager.h"
#include "engine/UiKinds.h"
#include "engine/UiNode.h"
#include "engine/UiScreen.h"
#include "match/GameSceneManager.h"
#include "scenes/MatchScene.h"
#include "scenes/MatchScreen.h"
#include "scenes/MenuScene.h"
#include "scenes/PreloadScene.h"
#include "scenes/SceneServices.h"

namespace MainScene {

void Build(SceneObject& root, const Services& given) {
    UiScreen scene = UiScreen::LoadInto(root, "Main.json");
    Services services = Scenes::ForScene(given, root);
    SceneObject& mainGo = scene.Object("MainGo");
    SceneObject& matchGo = scene.Object("MatchGo");
    SceneObject& matchUIGo = scene.Object("MatchUIGo");
    auto& scenes = scene.Add<GameSceneManager>("GameSceneManager");
    scenes._mainGo = &mainGo;
    scenes._matchGo = &matchGo;
    scenes._matchUIGo = &matchUIGo;
    services.scenes = &scenes;
    MenuScene::BuildChannels(root, matchGo, services);
    GameManager& gm = MatchScene::Build(matchGo);
    MatchScreen::Build(matchUIGo, gm);
    MenuScene::Build(root, mainGo, matchGo, services);
}

}  // namespace MainScene

namespace Scenes {
void RegisterAll(const Services& services) {
    UiKinds::Register("avatar", {"size", "depth"},
                      [](SceneObject& o, const UiNode& n) { AddAvatarLayers(o, n.size.x, n.depth); });
    SceneManager::Register("Preload", [services](SceneObject& root) { PreloadScene::Build(root, services); });
    SceneManager::Register("Main", [services](SceneObject& root) { MainScene::Build(root, services); });
}
}  // namespace Scenes
