#include "menus/WallpointTutorial.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "rules/views/WallPointAnimation.h"

void WallpointTutorial::OnEnable() {
    if (!_dragEndHandler) _dragEndHandler = Input::OnDragEnd().Add([this](SceneObject* go) { DragEnd(go); });
}

void WallpointTutorial::OnDisable() {
    Input::OnDragEnd().Remove(_dragEndHandler);
    _dragEndHandler = 0;
}

bool WallpointTutorial::RightOfAnchor() const {
    return _wallPoint && mousePos.x > _wallPoint->WorldPosition().x;
}

void WallpointTutorial::Update(float) {
    mousePos = {Input::touchPosition.x, Input::touchPosition.y, 0};
    if (!_wallPointAnimation) return;
    bool right = RightOfAnchor();
    if (right)
        _wallPointAnimation->Select();
    else
        _wallPointAnimation->Deselect();
    // The arrow's depth alone does not show on an empty page: it also brightens.
    SceneObject& arrow = _wallPointAnimation->gameObject();
    if (arrow.childCount() > 0)
        if (auto* sprite = arrow.child(0).GetComponent<Sprite>()) sprite->SetAlpha(right ? 1.0f : 0.35f);
}

void WallpointTutorial::DragEnd(SceneObject*) {
    // The release may come before this frame's update has seen where the pointer ended.
    mousePos = {Input::touchPosition.x, Input::touchPosition.y, 0};
    if (!_wallPoint) return;
    if (!RightOfAnchor()) {
        _wallPoint->SetActive(false);
        return;
    }
    if (!_wallPoint->activeSelf()) return;
    Log::Debug("on End");
    for (const auto& action : _onEnd) action();
}
