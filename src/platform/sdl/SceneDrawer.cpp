#include "platform/sdl/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/TextDirection.h"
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

// Where a line of text stands, below its box's middle: the same for every script, so that Latin text,
// whose font is shorter than the Persian one, does not ride high in the slot a line of both takes.
float LineBaseline(int px) {
    return std::round(px * 0.32f);
}

// How far a single line drawn in its slot moves down to stand on LineBaseline.
float LineShift(Canvas& canvas, const std::string& line, int px) {
    return std::round(LineBaseline(px) - canvas.layout().BaselineBelowMiddle(line, px));
}

// Draws text in a box as FitText lays it out, placed by alignment; a single line stands on LineBaseline.
void DrawText(Canvas& canvas, const Placement& p, const std::string& text, float pixelSize,
              float minPixelSize, bool elide, TextLayout::Align align, Color color) {
    if (text.empty() || pixelSize < 1) return;
    const FittedText& fit = canvas.Fit(TextLayout::CutAtCharacter(text, TextLayout::kMaxBlockBytes),
                                       pixelSize, minPixelSize, {p.w, p.h}, elide);
    SDL_Point size;
    // Text is never shown mirrored: a half turn of the board turns it, a mirrored object does not flip it.
    SDL_Texture* t = canvas.Text(fit.text, fit.pixelSize, fit.wrapWidth, align, size, HalfTurn(p));
    if (!t) return;
    float dx = 0;
    if (align == TextLayout::Align::Left) dx = -p.w / 2 + size.x / 2.0f;
    if (align == TextLayout::Align::Right) dx = p.w / 2 - size.x / 2.0f;
    const bool oneLine = size.y <= canvas.layout().LineHeight(fit.pixelSize);
    const float dy = oneLine ? LineShift(canvas, fit.text, fit.pixelSize) : 0;
    canvas.Draw(t, Offset(p, dx, dy), static_cast<float>(size.x), static_cast<float>(size.y), p.angle,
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

// What is typed stays on one line at its size, on LineBaseline, placed by PlaceTyped; when it is wider
// than the field it is clipped to the field.
void DrawTyped(Canvas& canvas, const Placement& inner, const InputField& field, int px, Color ink,
               const SDL_Rect* clip) {
    const std::string& text = field.text;
    SDL_Point size;
    SDL_Texture* t = canvas.Text(text, px, 0, TextLayout::Align::Left, size, HalfTurn(inner));
    if (!t) return;
    const float width = static_cast<float>(size.x);
    const bool scrolled = width > inner.w;
    const TypedLine line = PlaceTyped(canvas.layout(), text, px, inner.w);
    const float dx = line.start + line.direction * width / 2;
    if (scrolled && inner.angle == 0) {
        SDL_FPoint centre = inner.center;
        SDL_Rect box{static_cast<int>(std::floor(centre.x - inner.w / 2)),
                     static_cast<int>(std::floor(centre.y - inner.h / 2)),
                     static_cast<int>(std::ceil(inner.w)), static_cast<int>(std::ceil(inner.h))};
        SDL_Rect within = *Intersect(clip ? std::optional(*clip) : std::nullopt, box);
        canvas.SetClip(&within);
    }
    if (field.HasSelection()) {
        const float a = line.At(canvas.layout(), text, std::min(field.caret, field.selectionAnchor), px);
        const float b = line.At(canvas.layout(), text, std::max(field.caret, field.selectionAnchor), px);
        const float left = std::max(std::min(a, b), -inner.w / 2),
                    right = std::min(std::max(a, b), inner.w / 2);
        if (right > left)
            canvas.Fill(Offset(inner, (left + right) / 2, LineBaseline(px) - px * 0.3f), right - left,
                        px * 1.3f, BlockAngle(inner), {0.55f, 0.75f, 1, 0.8f * ink.a});
    }
    canvas.Draw(t, Offset(inner, dx, LineShift(canvas, text, px)), width, static_cast<float>(size.y),
                inner.angle, SDL_FLIP_NONE, ink);
    if (scrolled) canvas.SetClip(clip);
}

// A picture drawn at its own proportions, as large as it must be to cover the box, cut to the box.
void DrawCovering(Canvas& canvas, const Sprite& sprite, const Placement& p, Color tint,
                  const SDL_Rect* clip) {
    const SDL_Point natural = canvas.sprites().NaturalSize(sprite.spriteName);
    if (natural.x <= 0 || natural.y <= 0) {
        canvas.DrawSprite(sprite.spriteName, p.center, p.w, p.h, p.angle, p.flip, tint, false);
        return;
    }
    const float scale = std::max(p.w / static_cast<float>(natural.x), p.h / static_cast<float>(natural.y));
    const float w = natural.x * scale, h = natural.y * scale;
    const bool spills = (w > p.w + 0.5f || h > p.h + 0.5f) && p.angle == 0;
    if (spills) {
        SDL_Rect box{static_cast<int>(std::floor(p.center.x - p.w / 2)),
                     static_cast<int>(std::floor(p.center.y - p.h / 2)), static_cast<int>(std::ceil(p.w)),
                     static_cast<int>(std::ceil(p.h))};
        SDL_Rect within = *Intersect(clip ? std::optional(*clip) : std::nullopt, box);
        canvas.SetClip(&within);
    }
    canvas.DrawSprite(sprite.spriteName, p.center, w, h, p.angle, p.flip, tint, false);
    if (spills) canvas.SetClip(clip);
}

void DrawInput(Canvas& canvas, const Placement& p, const InputField& field, long frame,
               const SDL_Rect* clip) {
    float angle = BlockAngle(p);
    canvas.Fill(p.center, p.w, p.h, angle,
                {field.color.r, field.color.g, field.color.b, field.color.a * 0.9f});
    bool empty = field.text.empty();
    std::string shown =
        empty ? (field.placeholder.empty() ? "" : Localization::Get(field.placeholder)) : field.text;
    Color ink = empty ? Color{0.45f, 0.45f, 0.45f, field.color.a} : Color{0.08f, 0.08f, 0.1f, field.color.a};
    Placement inner = p;
    inner.w = p.w * InputField::kTextWidth;
    const float pixelSize = p.h * InputField::kTextHeight;
    const int px = static_cast<int>(std::lround(pixelSize));
    // Typed text reads in its own direction; an empty field starts at the interface's reading side.
    bool rtl = shown.empty() ? TextDirection::RightToLeft() : TextLayout::IsRightToLeft(shown);
    if (empty)
        DrawText(canvas, inner, shown, pixelSize, pixelSize / 2, false,
                 rtl ? TextLayout::Align::Right : TextLayout::Align::Left, ink);
    else
        DrawTyped(canvas, inner, field, px, ink, clip);
    if (field.selected && (frame / 30) % 2 == 0) {
        // Empty, the caret waits at the edge where typing starts, beside the placeholder, not on it.
        float x = rtl ? inner.w / 2 + 6 : -inner.w / 2 - 6;
        if (!empty) {
            const TypedLine line = PlaceTyped(canvas.layout(), field.text, px, inner.w);
            const float at =
                line.At(canvas.layout(), field.text, std::min(field.caret, field.text.size()), px);
            x = std::clamp(at + line.direction * 3, -inner.w / 2 - 4, inner.w / 2 + 4);
        }
        // The caret spans the letters standing on the text's baseline, not the line's whole height.
        const float baseline = LineBaseline(px);
        const float height = px * 0.95f;
        canvas.Fill(Offset(p, x, baseline + px * 0.15f - height / 2), 3, height, angle,
                    {0.08f, 0.08f, 0.1f, field.color.a});
    }
}
}  // namespace

namespace {
// The widgets to draw in drawing order, with the clips they are drawn in.
Collector Collect(const ScreenMap& map, const std::vector<const SceneObject*>& roots) {
    Collector collector(map);
    for (const SceneObject* root : roots)
        if (root && root->activeSelf())
            for (size_t i = 0; i < root->childCount(); ++i) collector.Visit(root->child(i), -1, {});
    std::stable_sort(collector.items.begin(), collector.items.end(),
                     [](const Item& a, const Item& b) { return a.widget->depth < b.widget->depth; });
    return collector;
}

class Hash {
  public:
    template <class T>
    void Add(const T& value) {
        value_ ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (value_ << 6) + (value_ >> 2);
    }
    void Add(Color c) {
        for (float f : {c.r, c.g, c.b, c.a}) Add(f);
    }
    size_t value() const { return value_; }

  private:
    size_t value_ = 0;
};
}  // namespace

namespace {
long FilledPixels(const Placement& p, float value) {
    return std::lround(p.w * std::clamp(value, 0.0f, 1.0f));
}

// The pixels a widget may touch: its turned box, with room for a slider's knob and for rounding.
SDL_Rect Reach(const Placement& p) {
    float rad = p.angle * static_cast<float>(M_PI) / 180;
    float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    float margin = p.h * 0.5f + 3;
    float w = p.w * c + p.h * s + 2 * margin, h = p.w * s + p.h * c + 2 * margin;
    return {static_cast<int>(std::floor(p.center.x - w / 2)),
            static_cast<int>(std::floor(p.center.y - h / 2)), static_cast<int>(std::ceil(w)),
            static_cast<int>(std::ceil(h))};
}

}  // namespace

TypedLine PlaceTyped(TextLayout& layout, const std::string& text, int px, float innerWidth) {
    const bool rtl = !text.empty() && TextLayout::IsRightToLeft(text);
    const float width = static_cast<float>(layout.LineWidth(text, px));
    TypedLine line;
    line.direction = rtl ? -1.0f : 1.0f;
    if (width <= innerWidth)
        line.start = rtl ? innerWidth / 2 : -innerWidth / 2;
    else
        line.start = rtl ? -innerWidth / 2 + width : innerWidth / 2 - width;
    return line;
}

size_t TypedOffsetAt(TextLayout& layout, const std::string& text, int px, float innerWidth, float x) {
    const TypedLine line = PlaceTyped(layout, text, px, innerWidth);
    size_t best = 0;
    float bestDistance = std::abs(line.start - x);
    for (size_t at = 1; at <= text.size(); ++at) {
        if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        const float distance = std::abs(line.At(layout, text, at, px) - x);
        if (distance < bestDistance) best = at, bestDistance = distance;
    }
    return best;
}

namespace {
// Everything a widget's drawing depends on, placed as it is.
size_t PartHash(const Collector& collector, const Item& item, const Placement& p, long frame) {
    const Widget& w = *item.widget;
    Hash h;
    for (float v : {p.center.x, p.center.y, p.w, p.h, p.angle}) h.Add(v);
    h.Add(static_cast<int>(p.flip));
    if (item.clip >= 0)
        for (int v : {collector.clips[item.clip].x, collector.clips[item.clip].y,
                      collector.clips[item.clip].w, collector.clips[item.clip].h})
            h.Add(v);
    h.Add(w.color);
    h.Add(w.depth);
    if (auto* sprite = dynamic_cast<const Sprite*>(&w)) {
        h.Add(sprite->spriteName);
        h.Add(sprite->keepAspect);
        if (auto* button = item.object->GetComponent<Button>()) h.Add(ButtonTint(w.color, *button));
    } else if (auto* texture = dynamic_cast<const TextureWidget*>(&w)) {
        h.Add(texture->textureName);
    } else if (auto* label = dynamic_cast<const Label*>(&w)) {
        h.Add(label->text);
        h.Add(label->fontSize);
        h.Add(label->minFontSize);
        h.Add(label->elide);
        h.Add(static_cast<int>(label->alignment));
    } else if (auto* slider = dynamic_cast<const Slider*>(&w)) {
        h.Add(FilledPixels(p, slider->value));
    } else if (auto* bar = dynamic_cast<const ProgressBar*>(&w)) {
        // A turn clock moves a fraction of a pixel a frame: the picture changes with whole pixels.
        h.Add(FilledPixels(p, bar->value));
    } else if (auto* field = dynamic_cast<const InputField*>(&w)) {
        h.Add(field->text);
        h.Add(field->caret);
        h.Add(field->selectionAnchor);
        h.Add(field->placeholder);
        h.Add(field->selected && (frame / 30) % 2 == 0);
    }
    return h.value();
}

// Draws items [begin, end) of the collected list, noting what each drew in drawn[i].
void DrawItems(Canvas& canvas, const Collector& collector, size_t begin, size_t end, long frame,
               std::vector<DrawnWidget>& drawn, const std::vector<DrawnWidget>* before) {
    const ScreenMap& map = canvas.map();
    const SDL_Rect* only = canvas.only();
    int currentClip = -1;
    canvas.SetClip(nullptr);
    for (size_t i = begin; i < end; ++i) {
        const Item& item = collector.items[i];
        if (item.clip != currentClip) {
            canvas.SetClip(item.clip >= 0 ? &collector.clips[item.clip] : nullptr);
            currentClip = item.clip;
        }
        Placement p = Place(map, item);
        drawn[i].drawn = {0, 0, 0, 0};
        if (!Drawable(p)) continue;
        // What lies outside its scroll view's window (the rows of a long list below the fold) is neither
        // drawn nor rasterised.
        const SDL_Rect reach = Reach(p);
        if (item.clip >= 0 && !SDL_HasIntersection(&reach, &collector.clips[item.clip])) continue;
        // Within a redrawn area, a widget unchanged since the last frame draws what it drew then, which
        // may reach past its box (a long text); the others are placed by their reach.
        if (only) {
            const DrawnWidget* last = before && i < before->size() ? &(*before)[i] : nullptr;
            const bool same = last && last->widget == drawn[i].widget && last->look == drawn[i].look;
            if (same) drawn[i].drawn = last->drawn;
            if (!SDL_HasIntersection(same ? &last->drawn : &reach, only)) continue;
        }
        canvas.ResetDrawn();
        const Widget& w = *item.widget;
        if (auto* sprite = dynamic_cast<const Sprite*>(&w)) {
            Color tint = w.color;
            if (auto* button = item.object->GetComponent<Button>()) tint = ButtonTint(tint, *button);
            if (sprite->keepAspect)
                DrawCovering(canvas, *sprite, p, tint,
                             item.clip >= 0 ? &collector.clips[item.clip] : nullptr);
            else
                canvas.DrawSprite(sprite->spriteName, p.center, p.w, p.h, p.angle, p.flip, tint, true);
        } else if (auto* texture = dynamic_cast<const TextureWidget*>(&w)) {
            // Layered pictures (avatars) must line up with each other, so they are never sliced.
            canvas.DrawSprite(texture->textureName, p.center, p.w, p.h, p.angle, p.flip, w.color, false);
        } else if (auto* label = dynamic_cast<const Label*>(&w)) {
            const float scale = std::abs(item.object->WorldScale().y) * map.scale;
            DrawText(canvas, p, label->Drawn(), label->fontSize * scale, label->SmallestFontSize() * scale,
                     label->elide, AlignOf(TextDirection::Aligned(label->alignment)), w.color);
        } else if (auto* slider = dynamic_cast<const Slider*>(&w)) {
            DrawBar(canvas, p, slider->value, w.color, true);
        } else if (auto* bar = dynamic_cast<const ProgressBar*>(&w)) {
            DrawBar(canvas, p, bar->value, w.color, false);
        } else if (auto* field = dynamic_cast<const InputField*>(&w)) {
            DrawInput(canvas, p, *field, frame, item.clip >= 0 ? &collector.clips[item.clip] : nullptr);
        }
        drawn[i].drawn = canvas.drawn();
    }
    canvas.SetClip(nullptr);
}
}  // namespace

namespace {
std::vector<DrawnWidget> Widgets(const Collector& collector, const ScreenMap& map, long frame) {
    std::vector<DrawnWidget> widgets;
    widgets.reserve(collector.items.size());
    for (const Item& item : collector.items) {
        const Placement p = Place(map, item);
        widgets.push_back({item.widget, PartHash(collector, item, p, frame), item.widget->animatesInPlace,
                           Reach(p), SDL_Rect{0, 0, 0, 0}});
    }
    return widgets;
}
}  // namespace

SceneLook SceneDrawer::Look(const ScreenMap& map, const std::vector<const SceneObject*>& roots, long frame) {
    SceneLook look;
    look.widgets = Widgets(Collect(map, roots), map, frame);
    Hash whole;
    for (const DrawnWidget& w : look.widgets) {
        whole.Add(w.widget);
        whole.Add(w.look);
    }
    look.hash = whole.value();
    return look;
}

void SceneDrawer::Draw(Canvas& canvas, const std::vector<const SceneObject*>& roots, long frame,
                       std::vector<DrawnWidget>* drawn, const std::vector<DrawnWidget>* before) {
    const ScreenMap& map = canvas.map();
    Collector collector = Collect(map, roots);
    std::vector<DrawnWidget> widgets = Widgets(collector, map, frame);
    std::vector<StillLayer::Look> looks;
    looks.reserve(widgets.size());
    for (const DrawnWidget& w : widgets) looks.emplace_back(w.widget, w.look);
    StillLayer& layer = canvas.still();
    size_t still = layer.Plan(looks, map.width, map.height);
    if (still > 0 && layer.rebuild()) {
        if (canvas.BeginStill()) {
            DrawItems(canvas, collector, 0, still, frame, widgets, nullptr);
            canvas.EndStill();
        } else {
            still = 0;
        }
    } else if (before) {
        // What the layer shows was drawn in an earlier frame.
        for (size_t i = 0; i < still && i < before->size(); ++i)
            if ((*before)[i].widget == widgets[i].widget && (*before)[i].look == widgets[i].look)
                widgets[i].drawn = (*before)[i].drawn;
    }
    if (still > 0)
        canvas.DrawStill();
    else
        canvas.Clear();
    DrawItems(canvas, collector, still, collector.items.size(), frame, widgets, before);
    if (drawn) *drawn = std::move(widgets);
}
