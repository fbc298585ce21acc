#include "scenes/MainScene.h"

#include "avatar/AvatarView.h"
#include "engine/DialogBox.h"
#include "engine/SceneManager.h"
#include "engine/UiKinds.h"
#include "engine/UiNode.h"
#include "engine/UiScreen.h"
#include "match/GameSceneManager.h"
#include "scenes/MatchScene.h"
#include "scenes/MatchScreen.h"
#include "scenes/MenuScene.h"
#include "scenes/PreloadScene.h"

namespace MainScene {

void Build(SceneObject& root) {
    UiScreen scene = UiScreen::LoadInto(root, "Main.json");
    SceneObject& mainGo = scene.Object("MainGo");
    SceneObject& matchGo = scene.Object("MatchGo");
    SceneObject& matchUIGo = scene.Object("MatchUIGo");
    GameManager& gm = MatchScene::Build(matchGo);
    MatchScreen::Build(matchUIGo, gm);
    auto& scenes = scene.Add<GameSceneManager>("GameSceneManager");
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
