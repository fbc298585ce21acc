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
    if (_titleLabel) _titleLabel->text = title;
    if (_messageLabel) _messageLabel->text = message;
}
