#pragma once
#include "net/Services.h"

class AvatarManager;
class MainManager;
class SceneObject;
class ShopManager;

namespace AvatarEditor {

// Builds the avatar editor (AvatarEditor.json, its views from templates/AvatarContentObject.json,
// templates/AvatarItemObject.json and templates/AvatarColorObject.json) onto a page object, and wires it
// to the menu header and the shop's gold-pack tab; the editor saves through services. The editor fills its
// lists when the page first shows. Throws UiError when a file cannot be used.
//
// Object names under the page: "AvatarModel" (the preview), "PriceLabel", "SaveButton", "ContentGrid"
// (one "<category name>Content" per category), "ColorGrid" (one "<colour name>Color" per colour of the
// open category), "ItemGrid" (a view for each item its list shows, named after it, with "Pic" and "LockGo").
AvatarManager& Build(SceneObject& page, MainManager& main, ShopManager& shop, const Services& services);

}  // namespace AvatarEditor
