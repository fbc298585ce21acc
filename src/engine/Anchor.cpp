/*
 * Works out where an anchored object belongs in its parent's box and writes that to its local
 * position. BoxOf finds the box by climbing to the nearest widget or to the screen area. Apply
 * picks a point on it by side, pulls the object inside and adds the offset. A version counter
 * shared by all anchors tells Update when the screen area has changed.
 */
#include "engine/Anchor.h"

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {
Rect screenArea{0, 0, 1080, 1920};
int areaVersion = 0;

// Where on a box a side lies, as fractions of its width and height from the bottom-left corner.
Vector2 Fraction(Anchor::Side side) {
    switch (side) {
        case Anchor::Side::Centre:
        case Anchor::Side::Fill:
            return {0.5f, 0.5f};
        case Anchor::Side::Top:
            return {0.5f, 1};
        case Anchor::Side::Bottom:
            return {0.5f, 0};
        case Anchor::Side::Left:
            return {0, 0.5f};
        case Anchor::Side::Right:
            return {1, 0.5f};
        case Anchor::Side::TopLeft:
            return {0, 1};
        case Anchor::Side::TopRight:
            return {1, 1};
        case Anchor::Side::BottomLeft:
            return {0, 0};
        case Anchor::Side::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}
}  // namespace

Rect Anchor::ScreenArea() {
    return screenArea;
}

void Anchor::SetScreenArea(Rect area) {
    // An unchanged area keeps its version, so reporting the same area repeatedly causes no new
    // layout.
    if (area.x == screenArea.x && area.y == screenArea.y && area.width == screenArea.width &&
        area.height == screenArea.height)
        return;
    screenArea = area;
    ++areaVersion;
}

Rect Anchor::BoxOf(const SceneObject& object) {
    // A widget's box is centred on its object: a size of 200 x 100 gives x -100, y -50.
    if (auto* w = object.GetComponent<Widget>())
        return {-w->size.x / 2, -w->size.y / 2, w->size.x, w->size.y};
    if (!object.parent() || !object.parent()->parent()) {
        // A scene's root object: the screen, seen from where the object stands.
        Vector2 at = object.WorldPosition().xy();
        return {screenArea.x - at.x, screenArea.y - at.y, screenArea.width, screenArea.height};
    }
    // The parent's box is shifted into this object's coordinates. Just the local position is
    // subtracted; scale is not considered.
    Rect outer = BoxOf(*object.parent());
    Vector2 at = object.transform.localPosition.xy();
    return {outer.x - at.x, outer.y - at.y, outer.width, outer.height};
}

void Anchor::Apply() {
    // Recorded before the parent check, so an object without a parent is not retried each frame.
    appliedVersion_ = areaVersion;
    SceneObject* parent = gameObject().parent();
    if (!parent) return;
    Rect box = BoxOf(*parent);
    Vector2 f = Fraction(side);
    Vector2 point{box.x + box.width * f.x, box.y + box.height * f.y};
    Vector2 own;
    auto* widget = gameObject().GetComponent<Widget>();
    if (side == Side::Fill) {
        if (widget) widget->size = {box.width, box.height};
        if (auto* collider = gameObject().GetComponent<BoxCollider>())
            collider->size = {box.width, box.height};
    } else if (widget) {
        own = widget->size;
    }
    // Pull the object's own box inside the edge: its matching side meets the parent's.
    Vector2 pull{(0.5f - f.x) * own.x, (0.5f - f.y) * own.y};
    // For Top with a parent box reaching y 960 and a widget 100 high, the pull is -50 and the
    // object lands at 910. Fill has fraction 0.5 and so no pull: it is centred.
    Vector2 at = point + pull + offset;
    gameObject().transform.localPosition = {at.x, at.y, gameObject().transform.localPosition.z};
}

void Anchor::Update(float) {
    // Just a new screen area triggers this; after changing side, offset or the parent's size, call
    // Apply.
    if (appliedVersion_ != areaVersion) Apply();
}
