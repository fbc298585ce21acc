#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Prefab.h"
#include "engine/Widgets.h"
#include "net/models/Avatar.h"
#include "rules/Records.h"

class GameManager;
class GridNormal;
class Piece;
class AvatarModel;
class UiScreen;
namespace Views::GamePlay {
class Tile;
class Wall;
class WallPoint;
}  // namespace Views::GamePlay

// The board as the scene shows it: tiles, pawns, wall views, wall points, the wall buttons and counters,
// the arenas and the two views of the board. It draws the match's model and turns taps into actions; it
// decides no rule itself.
class BoardView {
  public:
    // The copies the board makes as a match is laid out: a wall view of each type and a wall point.
    struct Templates {
        Prefab hWall;
        Prefab vWall;
        Prefab wallPoint;
    };

    explicit BoardView(GameManager& gm) : _gm(gm) {}

    // Takes the board's objects and the wall buttons from the board's file (MatchGo.json), the portraits
    // and the online add-wall button from the match screen's (MatchUIGo.json).
    void Bind(const UiScreen& board, const UiScreen& screen, Templates templates);

    // Everything afresh for the model as it stands: pawns and tiles collected, border walls and wall
    // points built, pawns on their cells.
    void Rebuild();
    void AddPieces();
    void AddBoards();
    void AddWallPoints();
    void RemoveWallpoint(Vector2Int cell);
    // Both wall counters, in the online or the offline set of labels.
    void SetupWallCount();
    void Rotate();
    void FaceFirstPlayer();
    SceneObject* GetArena(const std::string& matchName) const;
    // The online or the offline set of counters and buttons.
    void ShowLayout(bool online);
    // Against the computer its side places walls without a button.
    void HideRivalWallButton();
    void DressAvatars(const std::vector<Models::UserAvatar>& mine,
                      const std::vector<Models::UserAvatar>& rival);
    // Both portraits in one outfit: two people share the device's account.
    void DressBothAvatars(const std::vector<Models::UserAvatar>& avatar);

    // Pawns.
    const std::vector<Piece*>& Pieces() const { return _pieces; }
    // The pawn played by the side with that id, or -1.
    int PawnOf(const std::string& deviceId) const;
    void ShowAvailableTiles(Piece& piece);
    void RemoveAvailableTiles();
    const std::vector<Views::GamePlay::Tile*>& AvailableTiles() const { return _availableTiles; }
    void OnTap(Views::GamePlay::Tile& tile);
    // The pawn glides to the cell its move gave it; `arrived` runs when it is there.
    void Glide(int pawn, Vector2Int to, std::function<void()> arrived);
    // Ends every glide now: the pawns stand on the model's cells.
    void SettlePieces();
    // The turn markers of the side whose turn it is.
    void SetHighlights(int turnOwner);

    // Walls.
    void ShowWallPoints(Label* label);
    void HideWallPoints();
    void DeselectWallPoints();
    bool selectWallPoint() const { return _selectWallPoint; }
    void AddPlacedWallView(const Models::Wall& wall);
    std::vector<Views::GamePlay::WallPoint*> WallPoints() const;
    // The wall buttons for the turn that has begun.
    void SetWallButtons();
    // Nothing is left to place a wall in once the match is over.
    void DisableWallButtons();
    void PlayClip(const std::string& clip);

    Color _tileDefaultColor = Color::White();
    Color _tileSelectColor{0.55f, 0.9f, 0.55f, 1};
    std::string _moveClip = "move";
    std::string _addWallClip = "wall";

  private:
    void SetPieceColliders(bool enabled);
    void AddWallView(const Models::Wall& wall, const std::string& picName, bool shown);
    // The offline button of a pawn's side.
    Label* OfflineWallLabel(int pawn) const;

    GameManager& _gm;
    GridNormal* _grid = nullptr;
    SceneObject* _gameGo = nullptr;
    SceneObject* _cam1Transform = nullptr;
    SceneObject* _cam2Transform = nullptr;
    AvatarModel* _playerOneAvatar = nullptr;
    AvatarModel* _playerTwoAvatar = nullptr;
    SceneObject* _boardParent = nullptr;
    SceneObject* _pieceParent = nullptr;
    Templates _templates;
    SceneObject* _wallPointParent = nullptr;
    SceneObject* _fixWallParent = nullptr;
    Label* _playerWallLabel = nullptr;
    Label* _rivalWallLabel = nullptr;
    AudioSource* _mechanicAudioSource = nullptr;
    SceneObject* _offlineUIGo = nullptr;
    SceneObject* _onlineUIGo = nullptr;
    Label* _playerWallCountOffline = nullptr;
    Label* _playerWallLabelOffline = nullptr;
    Label* _rivalWallLabelOffline = nullptr;
    Label* _rivalWallCountOffline = nullptr;
    std::vector<SceneObject*> _matchArenas;
    Label* _addWallLabel = nullptr;
    std::map<Vector2Int, Views::GamePlay::Tile*> _boardSprites;
    std::vector<Views::GamePlay::Tile*> _availableTiles;
    std::vector<Piece*> _pieces;
    Piece* _selectedPiece = nullptr;
    bool _selectWallPoint = false;
    Label* _offlineWallLabel = nullptr;  // the offline button label that opened wall-placing mode
};
