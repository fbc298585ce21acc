/*
 * Fills the purchase confirmation with a copy of a skin's sprites, its price and the action of its
 * buy button. Bind has to run first to look the widgets up; until then Set skips the picture and
 * the button. Each Set empties the picture parent before copying, so pictures do not pile up, and
 * a null picGo leaves it empty.
 */
#include "menus/ShopVerifyPanel.h"

#include <algorithm>
#include <limits>

#include "engine/SceneObject.h"

#include "engine/UiScreen.h"
#include "menus/AssetObject.h"

namespace {

// Copies the pictures of a skin view (its sprites and their layout), not its behaviour.
void CopyPicture(const SceneObject& from, SceneObject& to) {
    to.transform = from.transform;
    to.SetActive(from.activeSelf());
    if (const auto* sprite = from.GetComponent<Sprite>()) {
        auto& copy = to.AddComponent<Sprite>();
        copy.spriteName = sprite->spriteName;
        copy.size = sprite->size;
        copy.color = sprite->color;
        copy.depth = sprite->depth;
    }
    for (const SceneObject* child : from.children()) CopyPicture(*child, to.AddChild(child->name));
}

}  // namespace

void ShopVerifyPanel::Set(const SceneObject* picGo, std::int32_t price, std::function<void()> onClick) {
    if (_picParent) {
        _picParent->DestroyChildren();
        if (picGo) {
            SceneObject& copy = _picParent->AddChild(picGo->name);
            CopyPicture(*picGo, copy);
            // The source's position was relative to its old parent; the rest of the transform
            // stays as copied.
            copy.transform.localPosition = {};
            // The copy draws just above the panel's own texts, keeping the order of its layers.
            if (_priceLabel) {
                auto sprites = copy.GetComponentsInChildren<Sprite>(true);
                int lowest = std::numeric_limits<int>::max();
                for (auto* s : sprites) lowest = std::min(lowest, s->depth);
                // With sprites at 3 and 5 and the label at 10, the shift is 8, giving 11 and 13.
                // Without sprites neither loop runs, so the max() start value is never used.
                for (auto* s : sprites) s->depth += _priceLabel->depth + 1 - lowest;
            }
        }
    }
    AssetObject::ShowPrice(_priceLabel, price);
    // Replaces the handlers the button held; appending would make one press also run the action of
    // the skin shown earlier.
    if (_purchaseButton) _purchaseButton->onClick = {std::move(onClick)};
}

void ShopVerifyPanel::Bind(const UiScreen& panel) {
    _picParent = &panel.Object("PicParent");
    _priceLabel = &panel.Get<Label>("VerifyPriceLabel");
    _purchaseButton = &panel.Get<Button>("PurchaseButton");
    panel.OnClick("ShopVerifyCloseButton", [this] { gameObject().SetActive(false); });
}
