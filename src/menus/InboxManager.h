#pragma once
#include <functional>
#include <vector>

#include "engine/MessagePanel.h"
#include "engine/Prefab.h"
#include "engine/RecycledList.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"

class UiScreen;

// One inbox row: a friend request (accept; the title opens the requester's profile) or a message (view).
class InboxObject : public Behaviour {
  public:
    void Set(const Models::Inbox& inbox, std::function<void()> onClick);
    const Models::Inbox& Inbox() const { return _inbox; }

    // Takes "TitleLabel" (given a button of its own: a press opens the requester's profile), "ViewBtn"
    // and "AcceptBtn" from its row (templates/InboxObject.json). Throws UiError naming the file and the
    // path of a missing widget.
    void Bind(const UiScreen& row);

  private:
    Models::Inbox _inbox;
    Label* _titleLabel = nullptr;
    Button* _viewBtn = nullptr;
    Button* _acceptBtn = nullptr;
};

// The inbox list, shown from GameConstant::Inboxes in rows made only for what the list shows
// (RecycledList), and the inbox badge on the menu. The badge shows when the inbox has grown since it was
// last listed, or when it holds a friend request; closing the inbox panel (this component's object) hides it.
class InboxManager : public SceneSingleton<InboxManager> {
  public:
    explicit InboxManager(Services services) : _services(services) {}

    void Start() override;
    void OnDisable() override;
    void Set();
    Routine Reposition();
    // Asks the server for the inbox again; on success stores it and lists it. A failure keeps the old one.
    static void Reload(ServerManager& server);

    // Told when a message opens over the list, so that the back key closes the message first.
    std::function<void()> onMessageOpened;

    // Takes its list from the inbox panel (InboxPanel.json: "InboxScrollView" holding "InboxGrid") with
    // its rows made by row, and the message panel "MessagePanel" ("MessageTitleLabel",
    // "MessageScrollView" with "MessageLabel", "MoreBtn", "MessagePanelCloseButton", "MessageFrame");
    // badge is the inbox button's marker on the menu. Throws UiError naming the file and the path of a
    // missing widget.
    void Bind(const UiScreen& panel, Prefab row, SceneObject& badge);

  private:
    Services _services;
    Prefab _inboxObject;
    Grid* _grid = nullptr;
    RecycledList* _list = nullptr;  // on the grid's object
    ScrollView* _scrollView = nullptr;
    MessagePanel* _messagePanel = nullptr;
    SceneObject* _infoGo = nullptr;
    void OnPress(const Models::Inbox& entry);

    std::vector<Models::Inbox> _entries;  // as listed, so rows bound later show the same list
};
