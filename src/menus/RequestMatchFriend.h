#pragma once
#include <optional>

#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"

class UiScreen;

// The incoming friend-match invitation: who invites, and the two answers. A later invitation replaces
// the one shown.
class RequestMatchFriend : public Behaviour {
  public:
    void Set(const ::StartMatch& startMatch);
    void Accept();
    void Reject();
    const std::optional<::StartMatch>& Invitation() const { return _startMatch; }

    explicit RequestMatchFriend(Services services) : _services(services) {}

    // Takes "UserName", "AcceptButton" and "RejectButton" from its panel (RequestMatchFriend.json). Throws
    // UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

  private:
    Services _services;
    Label* _userName = nullptr;
    std::optional<::StartMatch> _startMatch;
};
