#include "scenes/MainScene.h"

#include "engine/DialogBox.h"
#include "engine/SceneManager.h"
#include "rules/GameSceneManager.h"
#include "scenes/MatchScene.h"
#include "scenes/MatchScreen.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace MainScene {

void Build(SceneObject& root) {
    SceneObject& mainGo = Empty(root, "MainGo");
    AddSprite(mainGo, "MenuBackground", "MenuBackground", {540, 960}, {1080, 1920}, -10);
    SceneObject& matchGo = Empty(root, "MatchGo", {}, false);
    MatchScene::Build(matchGo);
    SceneObject& matchUIGo = Empty(root, "MatchUIGo", {}, false);
    MatchScreen::Build(matchUIGo);
    auto& scenes = Empty(root, "GameSceneManager").AddComponent<GameSceneManager>();
    scenes._mainGo = &mainGo;
    scenes._matchGo = &matchGo;
    scenes._matchUIGo = &matchUIGo;
    BuildDialogBox(root);
}

}  // namespace MainScene

namespace Scenes {
void RegisterAll() {
    SceneManager::Register("Main", MainScene::Build);
}
}  // namespace Scenes
