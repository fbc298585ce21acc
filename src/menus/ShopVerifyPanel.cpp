#include "menus/ShopVerifyPanel.h"

#include "engine/SceneObject.h"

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
            copy.transform.localPosition = {};
        }
    }
    SetText(_priceLabel, AssetObject::PriceText(price));
    if (_purchaseButton) _purchaseButton->onClick = {std::move(onClick)};
}
