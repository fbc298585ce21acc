/*
 * Shows friend requests and messages in one list and drives the badge on the menu. Reload stores
 * the server's answer in GameConstant::Inboxes and calls Set, which copies it, compares its size
 * with the count kept in the preferences and binds the rows. A press returns through the callback
 * given to the row and reaches OnPress, which accepts a request over the lobby or opens the
 * message panel.
 */
#include "menus/InboxManager.h"

#include <utility>

#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/UiScreen.h"
#include "menus/LobbyNotice.h"
#include "menus/PlayerInfoManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/ServerManager.h"

void InboxObject::Set(const Models::Inbox& inbox, std::function<void()> onClick) {
    _inbox = inbox;
    const bool request = inbox.inboxType == InboxType::FRIEND_REQUEST;
    // Rows are reused for other entries, so both buttons have their visibility and handlers set
    // anew each time. A handler left from the previous entry would still act on that one.
    if (_viewBtn) {
        _viewBtn->gameObject().SetActive(!request);
        _viewBtn->onClick = {};
        if (!request) _viewBtn->onClick.push_back(onClick);
    }
    if (_acceptBtn) {
        _acceptBtn->gameObject().SetActive(request);
        _acceptBtn->onClick = {};
        if (request) _acceptBtn->onClick.push_back(onClick);
    }
    if (!_titleLabel) return;
    if (request)
        _titleLabel->SetFormat("ui_main_inbox_friend_request", {inbox.title});
    else
        _titleLabel->SetText(inbox.title);
    // For a message the title does the same as the view button. The callback can be moved into it
    // because the buttons above were given copies.
    auto* title = _titleLabel->gameObject().GetComponent<Button>();
    if (!title) return;
    if (request)
        title->onClick = {[friendId = inbox.friendId] {
            if (auto* profile = PlayerInfoManager::Instance()) profile->Set(friendId);
        }};
    else
        title->onClick = {std::move(onClick)};
}

void InboxManager::Start() {
    if (!GameConstant::OfflineMode) Set();
}

void InboxManager::OnDisable() {
    SetShown(_infoGo, false);
}

void InboxManager::Set() {
    if (!Preferences::HasKey(PreferenceKeys::Inbox)) Preferences::SetInt(PreferenceKeys::Inbox, 0);
    _entries = GameConstant::Inboxes;
    const auto& entries = _entries;
    const auto count = static_cast<std::int32_t>(entries.size());
    // The comparison has to come before the new count is stored. With 3 kept and 5 entries now,
    // the badge shows and 5 is kept; a later drop to 4 keeps 4, so a return to 5 shows it again.
    if (Preferences::GetInt(PreferenceKeys::Inbox) < count) SetShown(_infoGo, true);
    Preferences::SetInt(PreferenceKeys::Inbox, count);
    // A waiting request brings the badge back at every listing, even when the count has not grown.
    for (const Models::Inbox& entry : entries)
        if (entry.inboxType == InboxType::FRIEND_REQUEST) SetShown(_infoGo, true);

    if (_list && _inboxObject)
        _list->Show(entries.size(), _inboxObject, [this](SceneObject& row, size_t index) {
            // The press callback takes its own copy of the entry, since the next Set replaces
            // _entries.
            const Models::Inbox& entry = _entries[index];
            row.name = entry.title;
            if (auto* view = row.GetComponent<InboxObject>())
                view->Set(entry, [this, entry] { OnPress(entry); });
        });
    StartRoutine(Reposition());
}

Routine InboxManager::Reposition() {
    // Set starts this after showing the rows, so the scroll view is reset 0.2 seconds later.
    co_await WaitSeconds{0.2};
    if (_scrollView) _scrollView->ResetPosition();
}

void InboxManager::OnPress(const Models::Inbox& entry) {
    if (entry.inboxType == InboxType::FRIEND_REQUEST) {
        auto* lobby = _services.lobby;
        // The row stays listed after a successful send; it goes when a later Reload brings an
        // inbox without the request.
        if (lobby && !lobby->AcceptFriendRequest(Models::User::Instance().ID, entry.friendId))
            LobbyNotice::NotSent(_services.dialog);
        return;
    }
    if (!_messagePanel) return;
    _messagePanel->gameObject().SetActive(true);
    if (onMessageOpened) onMessageOpened();
    _messagePanel->Set(entry);
}

void InboxManager::Reload(ServerManager& server) {
    server.GetInbox(
        [](std::vector<Models::Inbox> inbox) {
            // The inbox is stored even when no manager exists, so one that starts later lists the
            // new entries.
            GameConstant::Inboxes = std::move(inbox);
            if (auto* manager = InboxManager::Instance()) manager->Set();
        },
        [] {});
}

void InboxObject::Bind(const UiScreen& row) {
    _titleLabel = &row.Get<Label>("TitleLabel");
    row.Add<Button>("TitleLabel");
    _viewBtn = &row.Get<Button>("ViewBtn");
    _acceptBtn = &row.Get<Button>("AcceptBtn");
}

void InboxManager::Bind(const UiScreen& panel, Prefab row, SceneObject& badge) {
    _scrollView = &panel.Get<ScrollView>("InboxScrollView");
    _grid = &panel.Get<Grid>("InboxScrollView/InboxGrid");
    _list = &_grid->gameObject().AddComponent<RecycledList>();
    _inboxObject = std::move(row);
    _infoGo = &badge;

    auto& message = panel.Add<MessagePanel>("MessagePanel");
    message._titleLabel = &panel.Get<Label>("MessagePanel/MessageTitleLabel");
    message._scrollView = &panel.Get<ScrollView>("MessagePanel/MessageScrollView");
    message._messageLabel = &panel.Get<Label>("MessagePanel/MessageScrollView/MessageLabel");
    message._moreBtn = &panel.Get<Button>("MessagePanel/MoreBtn");
    message._closeBtn = &panel.Object("MessagePanel/MessagePanelCloseButton");
    message._frame = &panel.Object("MessagePanel/MessageFrame");
    SceneObject& messageGo = message.gameObject();
    // Closing only hides the panel; the next message pressed shows and fills it again.
    panel.OnClick("MessagePanel/MessagePanelCloseButton", [&messageGo] { messageGo.SetActive(false); });
    _messagePanel = &message;
}
