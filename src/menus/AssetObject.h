#pragma once
#include <functional>
#include <string>

#include "engine/Widgets.h"
#include "net/models/Catalogue.h"

class UiScreen;

// One skin of the shop's pawn or wall tab: its picture, price, and whether it is owned and selected. A row
// of the shop's grid, shown again for whichever skin the grid binds it to.
class AssetObject : public Behaviour {
  public:
    void Set(const Models::Asset& asset, bool isPurchased, bool isSelected, std::function<void()> onClick);
    const Models::Asset& Asset() const { return _asset; }
    SceneObject* PicGo() const { return _picGo; }
    bool IsPurchased() const { return _isPurchased; }

    // Shows a skin's price on label, in the words of the language shown: free at 0 or less.
    static void ShowPrice(Label* label, std::int32_t price);
    // The sprite to show for a skin's picture: its own, or a placeholder when no such picture exists
    // (logged once per name).
    static std::string PictureOf(const std::string& name);

    // Takes its button, "Price", "PicGo" with "BackSprite" and "ForeSprite" (the skin's picture),
    // "SelectedGo" and "UnboughtGo" from its row (templates/AssetObject.json). Throws UiError naming the
    // file and the path of a missing widget.
    void Bind(const UiScreen& row);

  private:
    Label* _price = nullptr;
    Sprite* _picSprite = nullptr;
    SceneObject* _selectedGo = nullptr;
    SceneObject* _unboughtGo = nullptr;
    Button* _button = nullptr;
    Sprite* _backSprite = nullptr;
    Sprite* _foreSprite = nullptr;
    SceneObject* _picGo = nullptr;
    Models::Asset _asset;
    void ShowState();
    bool _isPurchased = false;
    bool _isSelected = false;
};
