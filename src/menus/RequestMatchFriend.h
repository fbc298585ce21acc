#pragma once
#include <optional>

#include "engine/Widgets.h"
#include "net/models/Catalogue.h"

// The incoming friend-match invitation: who invites, and the two answers. A later invitation replaces
// the one shown.
class RequestMatchFriend : public Behaviour {
  public:
    void Set(const ::StartMatch& startMatch);
    void Accept();
    void Reject();
    const std::optional<::StartMatch>& Invitation() const { return _startMatch; }

    // Scene wiring.
    Label* _userName = nullptr;
    SceneObject* _realTimeServerManager = nullptr;

  private:
    std::optional<::StartMatch> _startMatch;
};
