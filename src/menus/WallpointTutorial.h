#pragma once
#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

class SceneObject;
class UiScreen;
namespace Views::GamePlay {
class WallPointAnimation;
}

// The tutorial's drag exercise on a demonstration wall anchor: the anchor's arrow lights up while the
// pointer is to the anchor's right; a drag released there runs the end actions, one released at or left
// of the anchor hides it. The pointer is already in world units, so no camera is needed to convert it.
class WallpointTutorial : public Behaviour {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void DragEnd(SceneObject* go);

    // Takes the anchor "WallPoint" with its arrow "WallPoint/Right" and shows "WallDoneGo" when the drag
    // is done. Throws UiError naming the file and the path of a missing object.
    void Bind(const UiScreen& exercise);

    // Run when the drag ends to the anchor's right.
    std::vector<std::function<void()>> _onEnd;

    Vector3 mousePos;

  private:
    bool RightOfAnchor() const;

    SceneObject* _wallPoint = nullptr;
    Views::GamePlay::WallPointAnimation* _wallPointAnimation = nullptr;
    int _dragEndHandler = 0;
    int _arrowDepth = -1;
};
