/*
 * Follows the pointer each frame and judges a drag by where it ends relative to the anchor's x
 * coordinate. OnEnable subscribes DragEnd to the global drag event and OnDisable removes it, so
 * drags count only while the exercise is enabled. Update and DragEnd both refresh mousePos before
 * using the RightOfAnchor test, which reads it.
 */
#include "menus/WallpointTutorial.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "engine/Widgets.h"
#include "match/views/WallPointAnimation.h"

void WallpointTutorial::Bind(const UiScreen& exercise) {
    _wallPoint = &exercise.Object("WallPoint");
    SceneObject& arrow = exercise.Object("WallPoint/Right");
    arrow.AddComponent<Animator>();
    _wallPointAnimation = &arrow.AddComponent<Views::GamePlay::WallPointAnimation>();
    SceneObject& done = exercise.Object("WallDoneGo");
    // The capture refers to the scene object, not to the local name, so it outlasts Bind for as
    // long as that object lives.
    _onEnd.push_back([&done] { done.SetActive(true); });
}

void WallpointTutorial::OnEnable() {
    // Zero means not subscribed; the check keeps a repeated enable from registering a second
    // handler.
    if (!_dragEndHandler) _dragEndHandler = Input::OnDragEnd().Add([this](SceneObject* go) { DragEnd(go); });
}

void WallpointTutorial::OnDisable() {
    Input::OnDragEnd().Remove(_dragEndHandler);
    _dragEndHandler = 0;
}

bool WallpointTutorial::RightOfAnchor() const {
    // A pointer exactly at the anchor's x does not count as right of it, and height plays no part.
    return _wallPoint && mousePos.x > _wallPoint->WorldPosition().x;
}

void WallpointTutorial::Update(float) {
    mousePos = {Input::touchPosition.x, Input::touchPosition.y, 0};
    if (!_wallPointAnimation) return;
    SceneObject& highlight = _wallPointAnimation->gameObject();
    Sprite* arrow = highlight.childCount() > 0 ? highlight.child(0).GetComponent<Sprite>() : nullptr;
    // Taken before the first Select or Deselect below can change the depth; -1 means not read yet.
    if (arrow && _arrowDepth < 0) _arrowDepth = arrow->depth;
    bool right = RightOfAnchor();
    if (right)
        _wallPointAnimation->Select();
    else
        _wallPointAnimation->Deselect();
    // The highlight's depths are the board's, below this panel: the arrow keeps its own depth and
    // brightens instead.
    if (arrow) {
        arrow->depth = _arrowDepth;
        arrow->SetAlpha(right ? 1.0f : 0.35f);
    }
}

void WallpointTutorial::DragEnd(SceneObject*) {
    // The release may come before this frame's update has seen where the pointer ended.
    mousePos = {Input::touchPosition.x, Input::touchPosition.y, 0};
    if (!_wallPoint) return;
    if (!RightOfAnchor()) {
        _wallPoint->SetActive(false);
        return;
    }
    // Once a miss has hidden the anchor, a later release to its right no longer runs the end
    // actions.
    if (!_wallPoint->activeSelf()) return;
    Log::Debug("on End");
    for (const auto& action : _onEnd) action();
}
