#include "engine/Widgets.h"

#include "engine/Localization.h"
#include "engine/SceneObject.h"

void Label::SetKey(const std::string& localisationKey) {
    key = localisationKey;
    Localize();
}

void Label::Localize() {
    if (!key.empty()) text = Localization::Get(key);
}

void Label::OnEnable() {
    Localize();
    languageHandler_ = Localization::OnLanguageChanged().Add([this] { Localize(); });
}

void Label::OnDisable() {
    Localization::OnLanguageChanged().Remove(languageHandler_);
}

void Button::OnClick() {
    if (!isEnabled) return;
    auto actions = onClick;
    for (auto& a : actions)
        if (a) a();
}

void Slider::SetValue(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (v == value) return;
    value = v;
    onChange.Invoke(v);
}

namespace {
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
std::string CutToCodePoints(const std::string& s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}
}  // namespace

void InputField::SetText(const std::string& value) {
    std::string v = value;
    if (characterLimit > 0 && CodePoints(v) > static_cast<size_t>(characterLimit))
        v = CutToCodePoints(v, static_cast<size_t>(characterLimit));
    text = v;
    onChange.Invoke(text);
}

void Grid::Reposition() {
    repositionNow = false;
    int i = 0;
    for (SceneObject* c : gameObject().children()) {
        if (!c->activeSelf()) continue;
        int line = maxPerLine > 0 ? i / maxPerLine : 0;
        int pos = maxPerLine > 0 ? i % maxPerLine : i;
        if (arrangement == Arrangement::Horizontal)
            c->transform.localPosition = {pos * cellWidth, -line * cellHeight, 0};
        else
            c->transform.localPosition = {line * cellWidth, -pos * cellHeight, 0};
        ++i;
    }
}
