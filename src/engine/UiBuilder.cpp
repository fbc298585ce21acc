/*
 * Turns a tree of parsed nodes into scene objects in two passes. Object creates one child, lets
 * Contents add its components, and recurses into the node's children. Tab strips met on the way
 * are collected with their nodes, and LinkTabs connects them to buttons and pages at the end,
 * since a page may be built after its strip.
 */
#include "engine/UiBuilder.h"

#include <utility>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/TabStrip.h"
#include "engine/TextDirection.h"
#include "engine/UiKinds.h"
#include "engine/UiNode.h"

namespace UiBuilder {
namespace {

using PendingTabs = std::vector<std::pair<TabStrip*, const UiNode*>>;

// Declared ahead because BuildTabs and Contents build objects through it, while it calls Contents
// itself.
SceneObject& Object(SceneObject& parent, const UiNode& n, PendingTabs& tabs);

// The strip lays its tabs out in the language's reading order.
void BuildTabs(SceneObject& strip, const UiNode& n) {
    // The strip's TabStrip must already be there, so Contents calls this after UiKinds::Build.
    // Tabs 100 wide with spacing 10 stand 110 apart.
    strip.GetComponent<TabStrip>()->step = n.tabSize.x + n.spacing;
    for (size_t i = 0; i < n.tabs.size(); ++i) {
        UiNode button;
        button.kind = "button";
        button.name = n.tabs[i].name;
        button.size = n.tabSize;
        button.depth = n.depth;
        button.color = n.color;
        button.sprite = n.sprite.empty() ? "Button" : n.sprite;
        button.collider = n.tabSize;
        auto label = std::make_shared<UiNode>();
        label->kind = "label";
        label->name = n.tabs[i].name + "Label";
        label->size = n.tabSize;
        label->depth = n.depth + 1;
        label->color = Color::White();
        label->key = n.tabs[i].key;
        button.children.push_back(label);
        // The button node lives only for this turn of the loop, so no pointer to it may reach the
        // outer list; having no tabs, it adds nothing here either.
        PendingTabs none;
        Object(strip, button, none);
    }
}

void Contents(SceneObject& o, const UiNode& n, PendingTabs& tabs) {
    UiKinds::Build(o, n);
    if (n.collider) o.AddComponent<BoxCollider>().size = *n.collider;
    if (n.label) Object(o, *n.label, tabs);
    if (!n.tabs.empty()) {
        BuildTabs(o, n);
        // Keeps a pointer to the node, which must stay alive until LinkTabs has run.
        tabs.emplace_back(o.GetComponent<TabStrip>(), &n);
    }
}

SceneObject& Object(SceneObject& parent, const UiNode& n, PendingTabs& tabs) {
    SceneObject& o = parent.AddChild(n.name);
    o.transform.localPosition = n.position;
    o.transform.localRotation = n.rotation;
    o.transform.localScale = {n.scale.x, n.scale.y, 1};
    o.SetActive(n.active);
    Contents(o, n, tabs);
    if (n.anchor) {
        auto& anchor = o.AddComponent<Anchor>();
        anchor.side = *n.anchor;
        // An anchored node's position serves as its offset from the anchored side, so Apply
        // replaces the plain placement made above.
        anchor.offset = n.position;
        anchor.Apply();
    }
    for (const auto& c : n.children) Object(o, *c, tabs);
    // Added once the children stand, so that the first mirroring moves them all.
    if (n.mirror) o.AddComponent<MirroredRow>();
    return o;
}

// Pages are looked up once the whole tree stands; the parser made sure they are there.
void LinkTabs(const PendingTabs& tabs) {
    for (auto [strip, n] : tabs) {
        if (!strip) continue;
        // Pages are searched from the strip's parent, so a strip needs one.
        SceneObject& from = *strip->gameObject().parent();
        for (const UiNode::Tab& tab : n->tabs) {
            SceneObject* button = strip->gameObject().Find(tab.name);
            // Tabs are added in the node's order, which fixes the index that TabStrip::Select
            // takes.
            strip->tabs.push_back({button ? button->GetComponent<Button>() : nullptr, from.Find(tab.page)});
        }
        // The places depend on the number of tabs, which is known only now.
        strip->Arrange();
    }
}

}  // namespace

SceneObject& Build(SceneObject& parent, const UiNode& node) {
    PendingTabs tabs;
    SceneObject& o = Object(parent, node, tabs);
    LinkTabs(tabs);
    return o;
}

// Follows the order of Object: components, children, mirroring, then tab links.
void BuildInto(SceneObject& target, const UiNode& node) {
    PendingTabs tabs;
    Contents(target, node, tabs);
    for (const auto& c : node.children) Object(target, *c, tabs);
    if (node.mirror) target.AddComponent<MirroredRow>();
    LinkTabs(tabs);
}

}  // namespace UiBuilder
