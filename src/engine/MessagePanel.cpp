#include "engine/MessagePanel.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/DrawingMetrics.h"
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

// The start of line, ending between characters, of about `bytes` bytes (at least one character).
size_t CharacterEnd(const std::string& line, size_t bytes) {
    size_t end = std::clamp<size_t>(bytes, 1, line.size());
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    return end;
}

// The lines of a message as the text layer breaks them between words, and a word wider than the view (a
// link, a long number) broken between characters, so that nothing runs past the frame.
std::vector<std::string> BodyLines(TextMeasure& measure, const std::string& text, int px, int width) {
    std::vector<std::string> lines;
    for (std::string line : measure.Wrap(text, px, width)) {
        for (int full = measure.LineWidth(line, px); full > width && width > 0;
             full = measure.LineWidth(line, px)) {
            // The longest start that fits, searched from an estimate by the share of the width.
            size_t lo = CharacterEnd(line, 1), hi = CharacterEnd(line, line.size() * 2 * width / full + 1);
            while (lo < hi) {
                const size_t mid = CharacterEnd(line, lo + (hi - lo + 1) / 2);
                if (mid >= hi) break;
                if (measure.LineWidth(line.substr(0, mid), px) <= width)
                    lo = mid;
                else
                    hi = mid;
            }
            if (hi < line.size() && measure.LineWidth(line.substr(0, hi), px) <= width) lo = hi;
            lines.push_back(line.substr(0, lo));
            line.erase(0, lo);
        }
        lines.push_back(std::move(line));
    }
    return lines;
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
    ShowText(message);
}

void MessagePanel::ShowText(const std::string& message) {
    for (SceneObject* piece : _pieces) piece->Destroy();
    _pieces.clear();
    if (!_messageLabel) return;
    if (_scrollView) _scrollView->ResetPosition();
    SceneObject& first = _messageLabel->gameObject();
    DrawingMetrics* metrics = DrawingMetrics::Current();
    if (!_scrollView || !metrics || !metrics->Ready() || first.parent() != &_scrollView->gameObject()) {
        _messageLabel->text = message;
        return;
    }
    // The lines the text is drawn in, gathered into pieces; each piece is as tall as its lines and stands
    // below the one before, the first at the top of the view.
    const Vector2 view = _scrollView->size;
    const int px = _messageLabel->fontSize;
    // Lines are broken a little short of the width, and each piece is a little taller than its lines:
    // a window draws the text at its own scale, where fonts measure a few pixels differently, and a line
    // or piece that no longer fit there would be drawn smaller.
    const float lineHeight = static_cast<float>(metrics->LineHeight(px)) * 1.05f;
    const int width = static_cast<int>(_messageLabel->size.x * 0.94f);
    std::vector<std::vector<std::string>> pieces(1);
    size_t bytes = 0;
    for (const std::string& line : BodyLines(*metrics, message, px, width)) {
        if (!pieces.back().empty() && bytes + line.size() > kPieceBytes) {
            pieces.emplace_back();
            bytes = 0;
        }
        pieces.back().push_back(line);
        bytes += line.size() + 1;
    }
    const bool scrolls = pieces.size() > 1 || lineHeight * static_cast<float>(pieces.front().size()) > view.y;
    float top = view.y / 2;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string text;
        for (const std::string& line : pieces[i]) text += (text.empty() ? "" : "\n") + line;
        Label* label = _messageLabel;
        if (i > 0) {
            SceneObject& piece = _scrollView->gameObject().AddChild(first.name + std::to_string(i + 1));
            label = &piece.AddComponent<Label>();
            label->color = _messageLabel->color;
            label->depth = _messageLabel->depth;
            label->fontSize = _messageLabel->fontSize;
            label->alignment = _messageLabel->alignment;
            piece.AddComponent<BoxCollider>();
            _pieces.push_back(&piece);
        }
        const float height = scrolls ? lineHeight * static_cast<float>(pieces[i].size()) : view.y;
        label->SetText(std::move(text));
        label->size = {_messageLabel->size.x, height};
        label->gameObject().transform.localPosition = {0, top - height / 2, 0};
        if (auto* collider = label->gameObject().GetComponent<BoxCollider>()) collider->size = label->size;
        top -= height;
    }
}
