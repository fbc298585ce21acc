#pragma once
#include <deque>

class SceneObject;

// The panels that open on their own at the sign-in after a match (the new-level notice, the rate-us
// prompt) come up one at a time, in the order they were asked for: the next shows once the one showing
// has closed, whichever way it closed.
class PanelQueue {
  public:
    // Shows the panel now if none of the queue's is showing, else once those before it have closed. A
    // panel already showing or waiting is not queued twice. True when a panel came up now.
    bool Show(SceneObject* panel);
    // Called each frame: shows the next panel once the one showing has closed; true when one came up.
    bool Update();
    // The panel of the queue that shows now, or null.
    SceneObject* showing() const { return _showing; }

  private:
    std::deque<SceneObject*> _waiting;
    SceneObject* _showing = nullptr;
};
