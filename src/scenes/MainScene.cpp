#include "scenes/MainScene.h"

#include "engine/SceneManager.h"
#include "scenes/MatchScene.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace MainScene {

void Build(SceneObject& root) {
    SceneObject& mainGo = Empty(root, "MainGo");
    AddSprite(mainGo, "MenuBackground", "MenuBackground", {540, 960}, {1080, 1920}, -10);
    SceneObject& matchGo = Empty(root, "MatchGo", {}, false);
    MatchScene::Build(matchGo);
    Empty(root, "MatchUIGo", {}, false);
}

}  // namespace MainScene

namespace Scenes {
void RegisterAll() {
    SceneManager::Register("Main", MainScene::Build);
}
}  // namespace Scenes
