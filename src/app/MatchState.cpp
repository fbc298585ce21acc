/*
 * Answers automation queries about the match with a JSON snapshot read from the live singletons
 * and changes nothing in them. Match fills the members that make sense in any scene first (scene,
 * dialog, language, mixer), then stops unless an active GameManager exists. Past that point it
 * copies turn, pawns, walls, free cells and the end panel. TurnNumber applies the same activity
 * test, so the two agree on whether a match is running.
 */
#include "app/Automation.h"
#include "engine/Audio.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/SceneManager.h"
#include "match/EndmatchManager.h"
#include "match/GameManager.h"
#include "match/MatchUIManager.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "match/views/WallPoint.h"

using nlohmann::json;

namespace {
const char* TypeName(PlayerType t) {
    switch (t) {
        case PlayerType::PLAYER:
            return "PLAYER";
        case PlayerType::RIVAL:
            return "RIVAL";
        case PlayerType::OTHER:
            return "OTHER";
    }
    // Reached only by a value outside the three names; the empty string keeps the JSON member a
    // string.
    return "";
}
json Cell(Vector2Int c) {
    return json::array({c.x, c.y});
}
}  // namespace

namespace AutomationState {

// Gives -1 when there is no manager or its object is inactive, so a caller can tell "no match"
// from a real turn.
int TurnNumber() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->gameObject().activeInHierarchy() ? gm->TurnNumber() : -1;
}

json Match() {
    json j = {{"scene", SceneManager::ActiveScene()}, {"online", false}, {"dialog", nullptr}};
    if (auto* box = DialogBox::Instance(); box && box->IsOpen())
        j["dialog"] = {{"text", box->descriptionLabel ? box->descriptionLabel->text : ""},
                       {"mode", box->IsYesNo() ? "yesno" : "ok"}};
    j["language"] = Localization::Language();
    j["mixer"] = {{"music", AudioMixer::GetFloat("music")}, {"sfx", AudioMixer::GetFloat("sfx")}};
    GameManager* gm = GameManager::Instance();
    bool running = gm && gm->gameObject().activeInHierarchy();
    j["match"] = running;
    // Without a match the members below are absent rather than null, so a reader has to check
    // "match" first.
    if (!running) return j;
    j["online"] = gm->Setup().Online();
    j["replay"] = gm->IsReplay();
    j["turnNumber"] = gm->TurnNumber();
    j["turnType"] = TypeName(gm->turnType());
    // The loop ends at the piece count or at kPawnCount, whichever is smaller: the pieces may be
    // fewer, and kGoalRow is read with the same index.
    json pawns = json::array();
    // A pawn's cell is the one it stands on: a gliding pawn reaches its new cell when its glide ends.
    for (int i = 0; i < static_cast<int>(gm->Pieces().size()) && i < Rules::kPawnCount; ++i)
        pawns.push_back({{"cell", Cell(gm->Pieces()[i]->Cell())},
                         {"deviceId", gm->Pieces()[i]->DeviceId()},
                         {"goalRow", Rules::kGoalRow[i]}});
    j["pawns"] = pawns;
    json walls = json::array();
    for (const auto& w : gm->FixWalls())
        walls.push_back({{"cell", json::array({w.Cell.x, w.Cell.y})},
                         {"type", w.WallType == WallType::HORIZONTAL ? "HORIZONTAL" : "VERTICAL"},
                         {"name", w.wallName}});
    j["walls"] = walls;
    json points = json::array();
    for (auto* wp : gm->view.WallPoints()) points.push_back(Cell(wp->Cell()));
    j["wallPoints"] = points;
    json tiles = json::array();
    for (auto* t : gm->view.AvailableTiles()) tiles.push_back(Cell(t->Cell));
    j["availableTiles"] = tiles;
    j["playerWallCount"] = gm->PlayerWallCount();
    j["rivalWallCount"] = gm->RivalWallCount();
    j["lockGame"] = gm->lockGame();
    // Stays null until a screen with an end panel exists and that panel reports a winner.
    j["endPanel"] = nullptr;
    auto* screen = SceneManager::FindObjectOfType<MatchUIManager>();
    const EndmatchManager* end = screen ? screen->endPanel() : nullptr;
    if (auto winner = end ? end->Shown() : std::nullopt) j["endPanel"] = {{"won", TypeName(*winner)}};
    return j;
}

}  // namespace AutomationState
