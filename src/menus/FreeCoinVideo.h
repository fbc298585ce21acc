#pragma once
#include <cstddef>

#include "engine/Widgets.h"
#include "net/models/User.h"

class UiScreen;

namespace Views {

// One reward of the free-gold list. The record it shows is entry `index` of the signed-in player's
// freeCoinVideoList, so a claim marked here survives closing the panel.
class FreeCoinVideo : public Behaviour {
  public:
    void Set(std::size_t index);
    void Claim();
    void DeClaim();
    // The record shown, or null when the player's list has no such entry.
    Models::FreeCoinVideo* Record() const;

    // Takes "ClaimGo" and "Amount" from its slot of FreeCoinPanel.json. Throws UiError naming the file and
    // the path of a missing widget.
    void Bind(const UiScreen& slot);

  private:
    SceneObject* _claimGo = nullptr;
    Label* _amount = nullptr;
    std::size_t _index = 0;
    bool _bound = false;
};

}  // namespace Views
