#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"

// Keeps an object at an edge, a corner or the centre of its parent's box: the parent's widget box, or for
// a parent without one, the box its own parent gives it (up to the screen's visible area). The object's
// own box, when it has one, is pulled inside that edge, so "top" with no offset sits flush with the top.
// Fill sizes the object's widget and collider to the whole box (backdrops, press blockers).
class Anchor : public Behaviour {
  public:
    enum class Side { Centre, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Fill };
    Side side = Side::Centre;
    Vector2 offset;

    // Places the object now; Update does it again when the visible area has changed.
    void Apply();
    void Update(float) override;
    void OnEnable() override { Apply(); }

    // The box that children without a widget of their own are placed in, in the object's local units.
    static Rect BoxOf(const SceneObject& object);
    // The visible part of the screen in world units: the 1080 x 1920 reference, or more of it on a window
    // of another shape (the front end reports it; anchored objects follow when it changes).
    static Rect ScreenArea();
    static void SetScreenArea(Rect area);

  private:
    int appliedVersion_ = -1;
};
