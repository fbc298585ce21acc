#include "engine/MessagePanel.h"

#include "engine/Application.h"
#include "engine/SceneObject.h"

void MessagePanel::Show(const std::string& title, const std::string& message, bool isLink,
                        const std::string& url) {
    if (_moreBtn) {
        _moreBtn->gameObject().SetActive(isLink);
        _moreBtn->onClick.clear();
        if (isLink) _moreBtn->onClick.push_back([url] { Application::OpenUrl(url); });
    }
    if (_titleLabel) _titleLabel->text = title;
    if (_messageLabel) _messageLabel->text = message;
}
