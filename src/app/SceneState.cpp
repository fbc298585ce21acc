// The scene as the automation protocol reports it: one object's widgets, the object tree.
#include "app/Automation.h"
#include "engine/SceneObject.h"
#include "engine/TextDirection.h"
#include "engine/Widgets.h"

using nlohmann::json;

namespace {

// Keeps x and y only; a widget's z is not reported.
json Vec(Vector3 v) {
    return json::array({v.x, v.y});
}
json Vec(Vector2 v) {
    return json::array({v.x, v.y});
}
json Col(Color c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// A label's alignment as it is drawn in the current language.
const char* AlignName(Label::Alignment alignment) {
    // Left and Right are named; the default takes in the remaining alignments, so a value added to
    // the enum later would read as "center".
    switch (alignment) {
        case Label::Alignment::Left:
            return "left";
        case Label::Alignment::Right:
            return "right";
        default:
            return "center";
    }
}

}  // namespace

namespace AutomationState {

// Reports both activity flags because they can differ: an object switched on under a parent that
// is switched off has "activeSelf" true and "active" false.
json Describe(const SceneObject& o) {
    json j = {{"name", o.name},
              {"path", o.Path()},
              {"active", o.activeInHierarchy()},
              {"activeSelf", o.activeSelf()},
              {"position", Vec(o.WorldPosition())},
              {"rotation", o.WorldRotation()}};
    // Stays an empty array, not null, for an object without reported components.
    json widgets = json::array();
    // The casts are tried in order and the first that fits decides, so a component gives at most
    // one entry. A class derived from one of these types must be tested before its base, or it is
    // reported as the base. Components of other types, such as game behaviours, are passed over
    // silently.
    for (auto& c : o.components()) {
        if (auto* l = dynamic_cast<Label*>(c.get())) {
            widgets.push_back({{"type", "Label"},
                               {"text", l->text},
                               {"shown", l->Shown()},
                               {"key", l->key},
                               {"color", Col(l->color)},
                               {"align", AlignName(TextDirection::Aligned(l->alignment))}});
        } else if (auto* s = dynamic_cast<Sprite*>(c.get())) {
            widgets.push_back({{"type", "Sprite"},
                               {"sprite", s->spriteName},
                               {"color", Col(s->color)},
                               {"size", Vec(s->size)},
                               {"depth", s->depth}});
        } else if (auto* t = dynamic_cast<TextureWidget*>(c.get())) {
            widgets.push_back({{"type", "Texture"},
                               {"texture", t->textureName},
                               {"color", Col(t->color)},
                               {"size", Vec(t->size)}});
        } else if (auto* b = dynamic_cast<Button*>(c.get())) {
            // The colour is the resting one, so the report does not depend on a passing press or
            // hover tint.
            widgets.push_back(
                {{"type", "Button"}, {"enabled", b->isEnabled}, {"color", Col(b->RestingColor())}});
        } else if (auto* p = dynamic_cast<ProgressBar*>(c.get())) {
            widgets.push_back({{"type", "ProgressBar"},
                               {"value", p->value},
                               {"color", Col(p->color)},
                               {"size", Vec(p->size)}});
        } else if (auto* sl = dynamic_cast<Slider*>(c.get())) {
            widgets.push_back({{"type", "Slider"}, {"value", sl->value}});
        } else if (auto* view = dynamic_cast<ScrollView*>(c.get())) {
            widgets.push_back(
                {{"type", "ScrollView"}, {"offset", Vec(view->offset)}, {"size", Vec(view->size)}});
        } else if (auto* in = dynamic_cast<InputField*>(c.get())) {
            widgets.push_back({{"type", "InputField"}, {"text", in->text}});
        } else if (auto* a = dynamic_cast<Animator*>(c.get())) {
            widgets.push_back({{"type", "Animator"}, {"flags", a->flags()}});
        } else if (auto* col = dynamic_cast<BoxCollider*>(c.get())) {
            widgets.push_back({{"type", "Collider"}, {"enabled", col->enabled()}});
        }
    }
    j["widgets"] = widgets;
    return j;
}

// Walks the tree depth first, with depth counting the levels still allowed below this object. With
// depth 1 the object and its direct children are listed; with 0 or a negative number, the object
// alone. Inactive children are listed too, with "active" false.
json List(const SceneObject& o, int depth) {
    json j = {{"name", o.name}, {"active", o.activeInHierarchy()}};
    // "children" is left out both for a leaf and where the depth runs out, so its absence does not
    // prove that the object has none.
    if (depth > 0 && o.childCount() > 0) {
        json children = json::array();
        for (auto* c : o.children()) children.push_back(List(*c, depth - 1));
        j["children"] = children;
    }
    return j;
}

}  // namespace AutomationState
