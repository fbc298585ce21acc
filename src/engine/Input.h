#pragma once
#include "engine/Event.h"
#include "engine/Math.h"

class SceneObject;

// Pointer input in world units. The front end (mouse, touch) and the automation feed the same calls.
// A press goes to the topmost active object under the pointer that has an enabled collider; moving the
// pointer past dragThreshold makes the press a drag; releasing it sends OnClick (no drag, still over the
// same object) or OnDragEnd (after a drag). A drag of an object inside a ScrollView also scrolls it, and
// so does a drag that starts in the view's visible rect between its rows.
class Input {
  public:
    static inline Vector2 touchPosition;  // last pointer position
    static inline float dragThreshold = 12;

    static void PointerDown(Vector2 world);
    static void PointerMove(Vector2 world);
    static void PointerUp(Vector2 world);
    static void Back();
    // The Enter key: the selected input field (if any) loses the selection and submits its text.
    static void Submit();
    // A wheel or other scroll gesture at a point: moves the topmost scroll view there by delta.
    static void Scroll(Vector2 world, Vector2 delta);

    // The object a press at this point would reach, or null.
    static SceneObject* HitTest(Vector2 world);
    static SceneObject* Pressed();
    static bool Dragging();

    // Global notifications: every press and release (object may be null), every drag end, the back key.
    static Event<SceneObject*, bool>& OnPress();
    static Event<SceneObject*>& OnDragEnd();
    static Event<>& OnBack();
    static void Reset();
};
