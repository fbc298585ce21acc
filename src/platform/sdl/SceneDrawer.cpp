#include "platform/sdl/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {
struct Item {
    const Widget* widget;
    const SceneObject* object;
    int clip;  // index into the clip list, -1 for none
    Vector2 shift;
};

struct Placement {
    SDL_FPoint center;
    float w, h;
    float angle;  // clockwise on screen
    SDL_RendererFlip flip;
};

// The widget's own colour is the button's resting look; another state scales it by that state's colour
// over the resting one, so a widget coloured like defaultColor shows exactly the state's colour.
Color ButtonTint(Color widget, const Button& button) {
    Color state = button.pressed() && button.isEnabled ? button.pressedColor : button.RestingColor();
    auto channel = [](float w, float s, float d) { return d > 0.001f ? w * s / d : s; };
    const Color& d = button.defaultColor;
    return {channel(widget.r, state.r, d.r), channel(widget.g, state.g, d.g), channel(widget.b, state.b, d.b),
            channel(widget.a, state.a, d.a)};
}

std::optional<SDL_Rect> Intersect(std::optional<SDL_Rect> a, SDL_Rect b) {
    if (!a) return b;
    SDL_Rect out{};
    if (!SDL_IntersectRect(&*a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

class Collector {
  public:
    explicit Collector(const ScreenMap& map) : map_(map) {}
    std::vector<Item> items;
    std::vector<SDL_Rect> clips;

    void Visit(const SceneObject& o, int clip, Vector2 shift) {
        if (!o.activeSelf() || o.destroyed()) return;
        const ScrollView* scroll = nullptr;
        for (auto& c : o.components()) {
            auto* w = dynamic_cast<const Widget*>(c.get());
            if (!w || !w->enabled()) continue;
            items.push_back({w, &o, clip, shift});
            if (auto* s = dynamic_cast<const ScrollView*>(w)) scroll = s;
        }
        if (scroll) {
            clips.push_back(
                *Intersect(clip >= 0 ? std::optional(clips[clip]) : std::nullopt, Box(o, *scroll, shift)));
            clip = static_cast<int>(clips.size()) - 1;
            shift = shift + scroll->ContentShift();
        }
        for (size_t i = 0; i < o.childCount(); ++i) Visit(o.child(i), clip, shift);
    }

  private:
    // The pixel rectangle that holds a widget's (possibly rotated) box.
    SDL_Rect Box(const SceneObject& o, const Widget& w, Vector2 shift) const {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (Vector2 corner :
             {Vector2{-0.5f, -0.5f}, Vector2{0.5f, -0.5f}, Vector2{0.5f, 0.5f}, Vector2{-0.5f, 0.5f}}) {
            SDL_FPoint p = map_.ToPixel(o.LocalToWorld({corner.x * w.size.x, corner.y * w.size.y}) + shift);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        return {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                static_cast<int>(std::ceil(maxX - minX)), static_cast<int>(std::ceil(maxY - minY))};
    }
    const ScreenMap& map_;
};

Placement Place(const ScreenMap& map, const Item& item) {
    const SceneObject& o = *item.object;
    Vector3 scale = o.WorldScale();
    Placement p;
    p.center = map.ToPixel(o.LocalToWorld({}) + item.shift);
    p.w = item.widget->size.x * std::abs(scale.x) * map.scale;
    p.h = item.widget->size.y * std::abs(scale.y) * map.scale;
    int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    // World rotation is counter-clockwise with y up; on screen (y down) SDL turns clockwise.
    float angle = std::fmod(-o.WorldRotation(), 360.0f);
    if (angle < 0) angle += 360;
    if (std::abs(angle) < 0.01f || std::abs(angle - 360) < 0.01f) {
        angle = 0;
    } else if (std::abs(angle - 180) < 0.01f) {
        // Half a turn is a mirror in both axes, which the renderer copies far faster than a rotation.
        angle = 0;
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    p.angle = angle;
    p.flip = static_cast<SDL_RendererFlip>(flip);
    return p;
}

// Widgets far off any screen, with no area or with broken transforms (a scale of zero, NaN) are skipped.
bool Drawable(const Placement& p) {
    constexpr float kFar = 1e5f;
    return std::isfinite(p.center.x) && std::isfinite(p.center.y) && std::isfinite(p.angle) && p.w > 0 &&
           p.h > 0 && p.w < kFar && p.h < kFar && std::abs(p.center.x) < kFar && std::abs(p.center.y) < kFar;
}

// A point at (dx, dy) pixels from the placement's centre in its own unturned frame, on screen.
SDL_FPoint Offset(const Placement& p, float dx, float dy) {
    if (p.flip & SDL_FLIP_HORIZONTAL) dx = -dx;
    if (p.flip & SDL_FLIP_VERTICAL) dy = -dy;
    float rad = p.angle * static_cast<float>(M_PI) / 180;
    float c = std::cos(rad), s = std::sin(rad);
    return {p.center.x + dx * c - dy * s, p.center.y + dx * s + dy * c};
}

bool HalfTurn(const Placement& p) {
    return (p.flip & SDL_FLIP_HORIZONTAL) && (p.flip & SDL_FLIP_VERTICAL);
}

float BlockAngle(const Placement& p) {
    return HalfTurn(p) ? p.angle + 180 : p.angle;
}

// Draws text in a box: shrinks it until it fits, then places it by alignment.
void DrawText(Canvas& canvas, const Placement& p, const std::string& text, float pixelSize,
              TextLayout::Align align, Color color) {
    if (text.empty() || pixelSize < 1) return;
    int px = static_cast<int>(std::lround(pixelSize));
    int maxWidth = p.w >= 1 ? static_cast<int>(p.w) : 0;
    SDL_Point size;
    // Text is never shown mirrored: a half turn of the board turns it, a mirrored object does not flip it.
    bool halfTurn = HalfTurn(p);
    SDL_Texture* t = canvas.Text(text, px, maxWidth, align, size, halfTurn);
    if (!t) return;
    float fit = 1;
    if (p.w >= 1 && size.x > p.w) fit = std::min(fit, p.w / size.x);
    if (p.h >= 1 && size.y > p.h) fit = std::min(fit, p.h / size.y);
    if (fit < 1) {
        int smaller = std::max(static_cast<int>(px * std::max(fit, 0.5f)), 1);
        if (SDL_Texture* t2 = canvas.Text(text, smaller, maxWidth, align, size, halfTurn)) t = t2;
    }
    float dx = 0;
    if (align == TextLayout::Align::Left) dx = -p.w / 2 + size.x / 2.0f;
    if (align == TextLayout::Align::Right) dx = p.w / 2 - size.x / 2.0f;
    canvas.Draw(t, Offset(p, dx, 0), static_cast<float>(size.x), static_cast<float>(size.y), p.angle,
                SDL_FLIP_NONE, color);
}

TextLayout::Align AlignOf(Label::Alignment a) {
    switch (a) {
        case Label::Alignment::Left:
            return TextLayout::Align::Left;
        case Label::Alignment::Right:
            return TextLayout::Align::Right;
        default:
            return TextLayout::Align::Center;
    }
}

void DrawBar(Canvas& canvas, const Placement& p, float value, Color color, bool knob) {
    value = std::clamp(value, 0.0f, 1.0f);
    float angle = BlockAngle(p);
    canvas.Fill(p.center, p.w, p.h, angle, {color.r * 0.3f, color.g * 0.3f, color.b * 0.3f, color.a * 0.6f});
    float filled = p.w * value;
    canvas.Fill(Offset(p, -p.w / 2 + filled / 2, 0), filled, p.h, angle, color);
    if (knob) canvas.Fill(Offset(p, -p.w / 2 + filled, 0), p.h * 1.6f, p.h * 1.6f, angle, {1, 1, 1, color.a});
}

void DrawInput(Canvas& canvas, const Placement& p, const InputField& field, long frame) {
    float angle = BlockAngle(p);
    canvas.Fill(p.center, p.w, p.h, angle,
                {field.color.r, field.color.g, field.color.b, field.color.a * 0.9f});
    bool empty = field.text.empty();
    std::string shown =
        empty ? (field.placeholder.empty() ? "" : Localization::Get(field.placeholder)) : field.text;
    Color ink = empty ? Color{0.45f, 0.45f, 0.45f, field.color.a} : Color{0.08f, 0.08f, 0.1f, field.color.a};
    Placement inner = p;
    inner.w = p.w * 0.92f;
    bool rtl = TextLayout::IsRightToLeft(shown) || shown.empty();
    DrawText(canvas, inner, shown, p.h * 0.45f, rtl ? TextLayout::Align::Right : TextLayout::Align::Left,
             ink);
    if (field.selected && (frame / 30) % 2 == 0) {
        const int px = static_cast<int>(std::lround(p.h * 0.45f));
        // Empty, the caret waits at the edge where typing starts, beside the placeholder, not on it.
        float textWidth = empty ? 0 : std::min<float>(inner.w, canvas.layout().LineWidth(field.text, px));
        float x = rtl ? inner.w / 2 - textWidth - 4 : -inner.w / 2 + textWidth + 4;
        if (empty) x = rtl ? inner.w / 2 + 6 : -inner.w / 2 - 6;
        // The caret spans the letters standing on the text's baseline, not the line's whole height.
        const float baseline = canvas.layout().BaselineBelowMiddle(empty ? shown : field.text, px);
        const float height = px * 0.95f;
        canvas.Fill(Offset(p, x, baseline + px * 0.15f - height / 2), 3, height, angle,
                    {0.08f, 0.08f, 0.1f, field.color.a});
    }
}
}  // namespace

void SceneDrawer::Draw(Canvas& canvas, const std::vector<const SceneObject*>& roots, long frame) {
    const ScreenMap& map = canvas.map();
    Collector collector(map);
    for (const SceneObject* root : roots)
        if (root && root->activeSelf())
            for (size_t i = 0; i < root->childCount(); ++i) collector.Visit(root->child(i), -1, {});
    auto& items = collector.items;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.widget->depth < b.widget->depth; });

    int currentClip = -1;
    for (const Item& item : items) {
        if (item.clip != currentClip) {
            canvas.SetClip(item.clip >= 0 ? &collector.clips[item.clip] : nullptr);
            currentClip = item.clip;
        }
        Placement p = Place(map, item);
        if (!Drawable(p)) continue;
        const Widget& w = *item.widget;
        if (auto* sprite = dynamic_cast<const Sprite*>(&w)) {
            Color tint = w.color;
            if (auto* button = item.object->GetComponent<Button>()) tint = ButtonTint(tint, *button);
            canvas.DrawSprite(sprite->spriteName, p.center, p.w, p.h, p.angle, p.flip, tint, true);
        } else if (auto* texture = dynamic_cast<const TextureWidget*>(&w)) {
            // Layered pictures (avatars) must line up with each other, so they are never sliced.
            canvas.DrawSprite(texture->textureName, p.center, p.w, p.h, p.angle, p.flip, w.color, false);
        } else if (auto* label = dynamic_cast<const Label*>(&w)) {
            float px = label->fontSize * std::abs(item.object->WorldScale().y) * map.scale;
            DrawText(canvas, p, label->Shown(), px, AlignOf(label->alignment), w.color);
        } else if (auto* slider = dynamic_cast<const Slider*>(&w)) {
            DrawBar(canvas, p, slider->value, w.color, true);
        } else if (auto* bar = dynamic_cast<const ProgressBar*>(&w)) {
            DrawBar(canvas, p, bar->value, w.color, false);
        } else if (auto* field = dynamic_cast<const InputField*>(&w)) {
            DrawInput(canvas, p, *field, frame);
        }
    }
    canvas.SetClip(nullptr);
}
