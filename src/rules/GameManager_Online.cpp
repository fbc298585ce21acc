#include "engine/SceneObject.h"
#include "net/GameConstant.h"
#include "rules/GameManager.h"

void GameManager::MakeGame() {
    if (auto* arena = GetArena(GameConstant::MatchName)) arena->SetActive(true);
    if (_offlineUIGo) _offlineUIGo->SetActive(false);
    if (_onlineUIGo) _onlineUIGo->SetActive(true);
}
