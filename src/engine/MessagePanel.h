#pragma once
#include <string>
#include <vector>

#include "engine/Widgets.h"

// The inbox's message view: the title, the text and, for a link message with a web address (http or
// https), a button that opens the link; any other link is logged and not offered. A text longer than its
// scroll view scrolls, from its start; it is laid out in pieces of a few lines, each its own label, so no
// one picture of it grows past what the front end draws of one text.
// The caller shows the panel before calling Set.
class MessagePanel : public Behaviour {
  public:
    // `inbox` is an inbox record: title, message, url and inboxType (URL for a link message).
    template <class Inbox>
    void Set(const Inbox& inbox) {
        const bool isLink = inbox.inboxType == decltype(inbox.inboxType)::URL;
        Show(inbox.title, inbox.message, isLink, inbox.url);
    }
    void Show(const std::string& title, const std::string& message, bool isLink, const std::string& url);

    // Scene wiring.
    Label* _titleLabel = nullptr;
    Label* _messageLabel = nullptr;  // the first piece of the text; the others are made beside it
    ScrollView* _scrollView = nullptr;
    Button* _moreBtn = nullptr;
    SceneObject* _closeBtn = nullptr;
    SceneObject* _frame = nullptr;

    // The most bytes one piece of the text holds.
    static constexpr size_t kPieceBytes = 1200;

  private:
    void ShowText(const std::string& message);
    std::vector<SceneObject*> _pieces;  // the pieces after the first
};
