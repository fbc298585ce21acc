/*
 * Keeps a table from kind name to the members that kind accepts and the function that builds it.
 * The parser asks Known and Allows while it checks a file, and Build later runs the kind's
 * function on an object that already stands. The table is filled with the standard kinds on first
 * use, and Register writes into the same table, so added kinds and standard ones are looked up
 * alike.
 */
#include "engine/UiKinds.h"

#include <map>

#include "engine/SceneObject.h"
#include "engine/TabStrip.h"
#include "engine/UiNode.h"
#include "engine/Widgets.h"

namespace UiKinds {
namespace {

struct Kind {
    std::vector<std::string> members;
    Builder builder;
};

// Adds a widget and fills in the box members listed in kBox. The fallback colour counts only when
// the node has none: labels pass black, the others keep white.
template <class W>
W& AddWidget(SceneObject& o, const UiNode& n, Color fallback = Color::White()) {
    auto& w = o.AddComponent<W>();
    w.size = n.size;
    w.depth = n.depth;
    w.color = n.color.value_or(fallback);
    return w;
}

// Serves both button kinds. The sprite and the button's resting colour come from the same member
// with the same fallback, so they agree from the start. A textButton's label node is not built
// here.
void BuildButton(SceneObject& o, const UiNode& n) {
    AddWidget<Sprite>(o, n).spriteName = n.sprite;
    o.AddComponent<Button>().defaultColor = n.color.value_or(Color::White());
}

const std::vector<std::string> kBox = {"size", "depth", "color"};

std::vector<std::string> With(std::vector<std::string> more) {
    more.insert(more.end(), kBox.begin(), kBox.end());
    return more;
}

std::map<std::string, Kind>& Kinds() {
    static std::map<std::string, Kind> kinds = {
        {"empty", {{}, [](SceneObject&, const UiNode&) {}}},
        {"sprite",
         {With({"sprite", "keepAspect"}),
          [](SceneObject& o, const UiNode& n) {
              auto& s = AddWidget<Sprite>(o, n);
              s.spriteName = n.sprite;
              s.keepAspect = n.keepAspect;
          }}},
        {"texture",
         {With({"texture"}),
          [](SceneObject& o, const UiNode& n) { AddWidget<TextureWidget>(o, n).textureName = n.texture; }}},
        {"label",
         {With({"key", "text", "fontSize", "minFontSize", "elide", "sentence", "align"}),
          [](SceneObject& o, const UiNode& n) {
              auto& l = AddWidget<Label>(o, n, Color::Black());
              l.fontSize = n.fontSize;
              l.minFontSize = n.minFontSize;
              l.elide = n.elide;
              l.sentence = n.sentence;
              l.alignment = n.alignment;
              // A key wins over a literal text when a node has both; with neither, the label's
              // text is left alone.
              if (!n.key.empty())
                  l.SetKey(n.key);
              else if (!n.text.empty())
                  l.SetText(n.text);
          }}},
        {"button", {With({"sprite"}), BuildButton}},
        {"textButton", {With({"sprite", "label"}), BuildButton}},
        {"progressBar",
         {With({"value"}),
          [](SceneObject& o, const UiNode& n) { AddWidget<ProgressBar>(o, n).value = n.value; }}},
        {"slider",
         {With({"value"}), [](SceneObject& o, const UiNode& n) { AddWidget<Slider>(o, n).value = n.value; }}},
        {"inputField",
         {With({"placeholder", "characterLimit", "text"}),
          [](SceneObject& o, const UiNode& n) {
              auto& f = AddWidget<InputField>(o, n);
              f.placeholder = n.placeholder;
              f.characterLimit = n.characterLimit;
              f.text = n.text;
          }}},
        {"grid",
         {{"arrangement", "cell", "maxPerLine"},
          [](SceneObject& o, const UiNode& n) {
              // A grid is no widget: its member list leaves out kBox, so "size", "depth" or
              // "color" on a grid is refused.
              auto& g = o.AddComponent<Grid>();
              g.arrangement = n.arrangement;
              g.cellWidth = n.cell.x;
              g.cellHeight = n.cell.y;
              g.maxPerLine = n.maxPerLine;
          }}},
        {"scrollView", {kBox, [](SceneObject& o, const UiNode& n) { AddWidget<ScrollView>(o, n); }}},
        {"tabStrip",
         {{"tabs", "tabSize", "spacing", "sprite", "depth", "color"},
          [](SceneObject& o, const UiNode&) { o.AddComponent<TabStrip>(); }}},
    };
    return kinds;
}

}  // namespace

// Registering a name again replaces the earlier entry, a standard kind's included.
void Register(const std::string& kind, std::vector<std::string> members, Builder builder) {
    Kinds()[kind] = {std::move(members), std::move(builder)};
}

bool Known(const std::string& kind) {
    return Kinds().count(kind) > 0;
}

// Knows only a kind's own members: "name" or "position" gives false here, so the caller must test
// the common ones itself. An unknown kind allows nothing.
bool Allows(const std::string& kind, const std::string& member) {
    auto it = Kinds().find(kind);
    if (it == Kinds().end()) return false;
    for (const auto& m : it->second.members)
        if (m == member) return true;
    return false;
}

void Build(SceneObject& object, const UiNode& node) {
    auto it = Kinds().find(node.kind);
    // An unknown kind adds no components and raises no error; the parser has refused such names
    // before.
    if (it != Kinds().end()) it->second.builder(object, node);
}

}  // namespace UiKinds
