#include "engine/MessagePanel.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace {

// A message's link comes from the server as it stands: only a web address, free of control characters,
// is ever handed to the browser.
bool IsWebLink(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (url.starts_with(scheme) && url.size() > scheme.size())
            return std::none_of(url.begin(), url.end(),
                                [](unsigned char c) { return c < 0x20 || c == 0x7F || c == ' '; });
    return false;
}

}  // namespace

void MessagePanel::Show(const std::string& title, const std::string& message, bool isLink,
                        const std::string& url) {
    const bool openable = isLink && IsWebLink(url);
    if (isLink && !openable) Log::Warning("inbox link not offered: not an http or https address");
    if (_moreBtn) {
        _moreBtn->gameObject().SetActive(openable);
        _moreBtn->onClick.clear();
        if (openable) _moreBtn->onClick.push_back([url] { Application::OpenUrl(url); });
    }
    // A lone Close stands in the middle of the frame; beside More, the two stand either side of it.
    if (_closeBtn && _frame && _moreBtn) {
        const float centre = _frame->transform.localPosition.x;
        _closeBtn->transform.localPosition.x =
            openable ? 2 * centre - _moreBtn->gameObject().transform.localPosition.x : centre;
    }
    if (_titleLabel) _titleLabel->text = title;
    if (_messageLabel) _messageLabel->text = message;
}
