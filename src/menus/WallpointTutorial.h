#pragma once
#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

class SceneObject;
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

    // Scene wiring.
    SceneObject* _wallPoint = nullptr;
    Views::GamePlay::WallPointAnimation* _wallPointAnimation = nullptr;
    std::vector<std::function<void()>> _onEnd;

    Vector3 mousePos;

  private:
    bool RightOfAnchor() const;
    int _dragEndHandler = 0;
    int _arrowDepth = -1;
};
