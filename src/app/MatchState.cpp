/*
 * Builds the JSON snapshot of the program that the automation protocol hands out as the match
 * state. General facts such as the scene, the dialog, the language and the volumes come first; the
 * members about the match follow only while an active GameManager exists. A reader should
 * therefore test "match" before asking for pawns, walls or tiles. The values are taken from the
 * live objects at the moment of the call.
 */
#include "app/Automation.h"
#include "engine/Audio.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/SceneManager.h"
#include "rules/EndmatchManager.h"
#include "rules/GameManager.h"
#include "rules/MatchUIManager.h"
#include "rules/Piece.h"
#include "rules/views/Tile.h"
#include "rules/views/WallPoint.h"

using nlohmann::json;

namespace {
// A value outside the three cases gives an empty string, so "turnType" is a string in every case.
const char* TypeName(PlayerType t) {
    switch (t) {
        case PlayerType::PLAYER:
            return "PLAYER";
        case PlayerType::RIVAL:
            return "RIVAL";
        case PlayerType::OTHER:
            return "OTHER";
    }
    return "";
}
json Cell(Vector2Int c) {
    return json::array({c.x, c.y});
}
}  // namespace

namespace AutomationState {

json Match() {
    // "dialog" starts as null and is replaced only while a box is open, so the key is present
    // either way.
    json j = {{"scene", SceneManager::ActiveScene()}, {"online", GameManager::ONLINE}, {"dialog", nullptr}};
    if (auto* box = DialogBox::Instance(); box && box->IsOpen())
        j["dialog"] = {{"text", box->descriptionLabel ? box->descriptionLabel->text : ""},
                       {"mode", box->IsYesNo() ? "yesno" : "ok"}};
    j["language"] = Localization::Language();
    j["mixer"] = {{"music", AudioMixer::GetFloat("music")}, {"sfx", AudioMixer::GetFloat("sfx")}};
    GameManager* gm = GameManager::Instance();
    // The manager may exist while its object is inactive in the scene; that counts as no match,
    // and the answer then ends after "match": false.
    bool running = gm && gm->gameObject().activeInHierarchy();
    j["match"] = running;
    if (!running) return j;
    j["replay"] = gm->IsReplay();
    j["turnNumber"] = GameManager::TurnNumber;
    j["turnType"] = TypeName(gm->turnType());
    json pawns = json::array();
    for (Piece* p : gm->Pieces())
        pawns.push_back(
            {{"cell", Cell(p->Cell())}, {"deviceId", p->DeviceId()}, {"goalRow", p->GoalIndex()}});
    j["pawns"] = pawns;
    json walls = json::array();
    for (const auto& w : gm->FixWalls())
        walls.push_back({{"cell", json::array({w.Cell.x, w.Cell.y})},
                         {"type", w.WallType == WallType::HORIZONTAL ? "HORIZONTAL" : "VERTICAL"},
                         {"name", w.wallName}});
    j["walls"] = walls;
    json points = json::array();
    // Children without a WallPoint component are passed over, so the parent may hold other objects
    // too.
    if (gm->_wallPointParent)
        for (SceneObject* c : gm->_wallPointParent->children())
            if (auto* wp = c->GetComponent<Views::GamePlay::WallPoint>()) points.push_back(Cell(wp->Cell()));
    j["wallPoints"] = points;
    json tiles = json::array();
    for (auto* t : gm->AvailableTiles()) tiles.push_back(Cell(t->Cell));
    j["availableTiles"] = tiles;
    j["playerWallCount"] = gm->PlayerWallCount();
    j["rivalWallCount"] = gm->RivalWallCount();
    j["lockGame"] = gm->lockGame();
    j["endPanel"] = nullptr;
    auto* screen = SceneManager::FindObjectOfType<MatchUIManager>();
    // The end panel is reached through the match screen and stays null unless it is both wired and
    // active.
    if (EndmatchManager* end = screen ? screen->_endmatchManager : nullptr;
        end && end->gameObject().activeInHierarchy()) {
        // Online and offline matches have separate win pictures, so the one belonging to the
        // layout on show is tested. The result is read from that picture: active means "PLAYER",
        // otherwise "RIVAL".
        bool online = end->_onlineInfo && end->_onlineInfo->activeSelf();
        SceneObject* winPicture = online ? end->_winGo : end->_offlineWinGo;
        bool won = winPicture && winPicture->activeSelf();
        j["endPanel"] = {{"won", won ? "PLAYER" : "RIVAL"}};
    }
    return j;
}

}  // namespace AutomationState
