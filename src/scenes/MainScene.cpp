#include "scenes/MainScene.h"

#include "avatar/AvatarView.h"
#include "engine/DialogBox.h"
#include "engine/SceneManager.h"
#include "engine/UiKinds.h"
#include "engine/UiNode.h"
#include "rules/GameSceneManager.h"
#include "scenes/MatchScene.h"
#include "scenes/MatchScreen.h"
#include "scenes/MenuScene.h"
#include "scenes/PreloadScene.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace MainScene {

void Build(SceneObject& root) {
    SceneObject& mainGo = Empty(root, "MainGo");
    AddSprite(mainGo, "MenuBackground", "MenuBackground", {540, 960}, {1080, 1920}, -10);
    SceneObject& matchGo = Empty(root, "MatchGo", {}, false);
    GameManager& gm = MatchScene::Build(matchGo);
    SceneObject& matchUIGo = Empty(root, "MatchUIGo", {}, false);
    MatchScreen::Build(matchUIGo, gm);
    auto& scenes = Empty(root, "GameSceneManager").AddComponent<GameSceneManager>();
    scenes._mainGo = &mainGo;
    scenes._matchGo = &matchGo;
    scenes._matchUIGo = &matchUIGo;
    MenuScene::Build(root, mainGo, matchGo);
    BuildDialogBox(root);
}

}  // namespace MainScene

namespace Scenes {
void RegisterAll() {
    UiKinds::Register("avatar", {"size", "depth"},
                      [](SceneObject& o, const UiNode& n) { AddAvatarLayers(o, n.size.x, n.depth); });
    SceneManager::Register("Preload", PreloadScene::Build);
    SceneManager::Register("Main", MainScene::Build);
}
}  // namespace Scenes
