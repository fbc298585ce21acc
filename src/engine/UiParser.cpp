/*
 * Turns the JSON of a screen file into a tree of UiNode, refusing what does not fit with a UiError
 * that names the file and the object's path. Parse starts a Parser at the root; Node checks an
 * object's name, kind and member names, reads its values through a Reader and calls itself for the
 * children. An object with "template" takes another way: it becomes a copy of the tree the
 * FileSource returns. Tab pages are checked last, because a page may stand later in the file than
 * the strip that names it.
 */
#include "engine/UiParser.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/UiError.h"
#include "engine/UiKinds.h"

namespace UiParser {
namespace {

using nlohmann::json;

// Members accepted on an object of whatever kind, beside those UiKinds::Allows lists for its own
// kind.
const std::set<std::string>& CommonMembers() {
    static const std::set<std::string> members = {"name",     "kind",     "position", "anchor",
                                                  "rotation", "scale",    "active",   "children",
                                                  "collider", "template", "mirror"};
    return members;
}

// Clears ok on an unknown name but does not set it on a known one, so the caller must start with
// true.
Anchor::Side SideNamed(const std::string& s, bool& ok) {
    static const std::pair<const char*, Anchor::Side> sides[] = {{"centre", Anchor::Side::Centre},
                                                                 {"top", Anchor::Side::Top},
                                                                 {"bottom", Anchor::Side::Bottom},
                                                                 {"left", Anchor::Side::Left},
                                                                 {"right", Anchor::Side::Right},
                                                                 {"topLeft", Anchor::Side::TopLeft},
                                                                 {"topRight", Anchor::Side::TopRight},
                                                                 {"bottomLeft", Anchor::Side::BottomLeft},
                                                                 {"bottomRight", Anchor::Side::BottomRight},
                                                                 {"fill", Anchor::Side::Fill}};
    for (const auto& [name, side] : sides)
        if (s == name) return side;
    ok = false;
    return Anchor::Side::Centre;
}

// Reads one object's members, each checked for its type.
class Reader {
  public:
    // Holds references to the JSON and the file name, so both must outlive the reader; only the
    // path is its own.
    Reader(const json& j, const std::string& file, std::string path)
        : j_(j), file_(file), path_(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& message) const { throw UiError(file_, path_, message); }
    bool Has(const char* member) const { return j_.contains(member); }

    std::string String(const char* member, std::string fallback = {}) const {
        if (!Has(member)) return fallback;
        const json& v = j_.at(member);
        if (!v.is_string()) Fail(Member(member) + " must be a string");
        return v.get<std::string>();
    }
    float Number(const char* member, float fallback) const {
        if (!Has(member)) return fallback;
        const json& v = j_.at(member);
        if (!v.is_number()) Fail(Member(member) + " must be a number");
        return v.get<float>();
    }
    // The JSON type decides, not the value: 40 passes, while 40.0 is stored as a floating-point
    // number and is refused.
    int Integer(const char* member, int fallback) const {
        if (!Has(member)) return fallback;
        const json& v = j_.at(member);
        if (!v.is_number_integer()) Fail(Member(member) + " must be a whole number");
        return v.get<int>();
    }
    bool Bool(const char* member, bool fallback) const {
        if (!Has(member)) return fallback;
        const json& v = j_.at(member);
        if (!v.is_boolean()) Fail(Member(member) + " must be true or false");
        return v.get<bool>();
    }
    Vector2 Pair(const char* member, Vector2 fallback) const {
        if (!Has(member)) return fallback;
        return PairOf(j_.at(member), member);
    }
    // Apart from Pair because a collider's value is fetched before its type is known. The size
    // test must come first: indexing a constant JSON array past its end is undefined.
    Vector2 PairOf(const json& v, const char* member) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(Member(member) + " must be [x, y]");
        return {v[0].get<float>(), v[1].get<float>()};
    }
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    std::optional<Color> Colour(const char* member) const {
        if (!Has(member)) return std::nullopt;
        const json& v = j_.at(member);
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Alpha starts at 1, so an array of three numbers gives an opaque colour.
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) Fail(Member(member) + " must hold numbers");
                c[i] = v[i].get<float>();
            }
            return Color{c[0], c[1], c[2], c[3]};
        }
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                // Takes two hex digits at a time: "#FF8000" gives 255/255 = 1, 128/255 = about 0.5
                // and 0, with alpha 1 as there is no fourth pair. The length and digit tests above
                // leave stoi nothing it could throw on.
                auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
                return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            }
        }
        Fail(Member(member) + " must be [r, g, b, a] or \"#RRGGBB(AA)\"");
    }
    // Call it only after Has: for a missing member at() throws the JSON library's own exception,
    // which carries neither file nor object path.
    const json& Raw(const char* member) const { return j_.at(member); }
    const json& object() const { return j_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }

  private:
    static std::string Member(const char* member) { return std::string("member \"") + member + "\""; }
    const json& j_;
    const std::string& file_;
    std::string path_;
};

class Parser {
  public:
    // Keeps references to both arguments, so a Parser must not outlive the call to Parse that
    // makes it.
    Parser(const std::string& file, const FileSource& templates) : file_(file), templates_(templates) {}

    // Reads one object and, through its children, everything below it. The name is checked before
    // anything else because the object's path is built from it; until then errors carry the
    // parent's path. A child "Title" of "Panel/Header" gets the path "Panel/Header/Title".
    std::shared_ptr<UiNode> Node(const json& j, const std::string& parentPath) {
        if (!j.is_object()) throw UiError(file_, parentPath, "an object must be a JSON object");
        if (!j.contains("name") || !j.at("name").is_string() || j.at("name").get<std::string>().empty())
            throw UiError(file_, parentPath, "an object needs a \"name\" (a non-empty string)");
        const std::string name = j.at("name").get<std::string>();
        Reader r(j, file_, parentPath.empty() ? name : parentPath + "/" + name);
        // Must come before the kind is read: an instance has its kind from the template and may
        // not state one.
        if (r.Has("template")) return Instance(r);

        auto node = std::make_shared<UiNode>();
        node->name = name;
        node->path = r.path();
        node->kind = r.String("kind", "empty");
        if (!UiKinds::Known(node->kind)) r.Fail("unknown kind \"" + node->kind + "\"");
        // Unknown members are refused rather than skipped, so a misspelt one shows up as an error
        // instead of a silent default. The kind has to be known by now, since Allows answers false
        // for all members of an unknown one.
        for (const auto& [member, value] : j.items())
            if (!CommonMembers().count(member) && !UiKinds::Allows(node->kind, member))
                r.Fail("member \"" + member + "\" is not one of kind \"" + node->kind + "\"");
        Placement(r, *node);
        Members(r, *node);
        if (r.Has("children")) {
            const json& children = r.Raw("children");
            if (!children.is_array()) r.Fail("member \"children\" must be an array");
            for (const json& c : children) node->children.push_back(Node(c, node->path));
        }
        return node;
    }

    // Pages are looked up from the strip's parent, so that a page can be the strip's sibling. The
    // root has no parent, and tabs on it are therefore an error.
    void CheckTabPages(const UiNode& node, const UiNode* parent) {
        for (const UiNode::Tab& tab : node.tabs)
            if (!parent || !FindNode(*parent, tab.page))
                throw UiError(file_, node.path, "tab page \"" + tab.page + "\" is not in the file");
        for (const auto& c : node.children) CheckTabPages(*c, &node);
    }

  private:
    void Placement(const Reader& r, UiNode& node) {
        Position(r, node);
        node.rotation = r.Number("rotation", 0);
        node.scale = r.Pair("scale", {1, 1});
        node.active = r.Bool("active", true);
        node.mirror = r.Bool("mirror", false);
    }

    // Sets position and anchor together, each going back to its default when its member is
    // missing. This matters for a template's instance: giving only "position" drops the template's
    // anchor, and giving only "anchor" puts the position back to zero.
    static void Position(const Reader& r, UiNode& node) {
        node.position = r.Pair("position", {});
        node.anchor.reset();
        if (r.Has("anchor")) {
            bool ok = true;
            node.anchor = SideNamed(r.String("anchor"), ok);
            if (!ok)
                r.Fail(
                    "member \"anchor\" must be centre, top, bottom, left, right, topLeft, topRight, "
                    "bottomLeft, bottomRight or fill");
        }
    }

    // Reads the members of all standard kinds without asking which kind this is: Node has already
    // refused those the kind does not list, so the rest simply take their defaults. The node's
    // kind must be set before the call, as some defaults depend on it.
    void Members(const Reader& r, UiNode& node) {
        const std::string& kind = node.kind;
        const bool label = kind == "label";
        node.size = r.Pair("size", node.size);
        node.depth = r.Integer("depth", 0);
        node.color = r.Colour("color");
        node.sprite = r.String("sprite", kind == "textButton" ? "Button" : "");
        node.texture = r.String("texture");
        node.key = r.String("key");
        node.text = r.String("text");
        node.fontSize = r.Integer("fontSize", 40);
        node.minFontSize = r.Integer("minFontSize", 0);
        node.elide = r.Bool("elide", false);
        node.sentence = r.Bool("sentence", false);
        node.keepAspect = r.Bool("keepAspect", false);
        node.placeholder = r.String("placeholder");
        node.characterLimit = r.Integer("characterLimit", 0);
        node.value = r.Number("value", 0);
        node.cell = r.Pair("cell", node.cell);
        node.maxPerLine = r.Integer("maxPerLine", 0);
        node.tabSize = r.Pair("tabSize", node.tabSize);
        node.spacing = r.Number("spacing", 0);
        // Black is filled in only where "color" was missing, so it has to follow the reading of
        // that member.
        if (label && !node.color) node.color = Color::Black();
        const std::string align = r.String("align", "center");
        if (align == "left")
            node.alignment = Label::Alignment::Left;
        else if (align == "right")
            node.alignment = Label::Alignment::Right;
        else if (align != "center")
            r.Fail("member \"align\" must be left, center or right");
        const std::string arrangement = r.String("arrangement", "vertical");
        if (arrangement == "horizontal")
            node.arrangement = Grid::Arrangement::Horizontal;
        else if (arrangement != "vertical")
            r.Fail("member \"arrangement\" must be vertical or horizontal");
        // Both this and ButtonLabel copy the node's size, and the label also its depth, so those
        // must be read by now.
        Collider(r, node);
        if (kind == "textButton") ButtonLabel(r, node);
        if (r.Has("tabs")) Tabs(r, node);
    }

    // Buttons, sliders and input fields take presses over their whole box unless told otherwise.
    void Collider(const Reader& r, UiNode& node) {
        const bool pressable = node.kind == "button" || node.kind == "textButton" || node.kind == "slider" ||
                               node.kind == "inputField";
        // Without the member a pressable kind gets a collider of its own size and other kinds get
        // none. With it, true gives the node's size to whatever kind, false leaves even a button
        // without one, and [x, y] sets a size of its own.
        if (!r.Has("collider")) {
            if (pressable) node.collider = node.size;
            return;
        }
        const json& v = r.Raw("collider");
        if (v.is_boolean()) {
            if (v.get<bool>()) node.collider = node.size;
        } else {
            node.collider = r.PairOf(v, "collider");
        }
    }

    // Fills the gaps in a copy of the label's JSON and sends it through Node, so it meets the same
    // checks as other objects and needs a name too. For a button of 300 x 80 at depth 4 the label
    // defaults to 300 x 80, depth 5 and white. The kind is always overwritten, which also rules
    // out a "template" here, as Instance refuses "kind" beside it.
    void ButtonLabel(const Reader& r, UiNode& node) {
        if (!r.Has("label")) r.Fail("a text button needs a \"label\" object");
        const json& j = r.Raw("label");
        if (!j.is_object()) r.Fail("member \"label\" must be an object");
        json label = j;
        label["kind"] = "label";
        if (!label.contains("size")) label["size"] = {node.size.x, node.size.y};
        if (!label.contains("depth")) label["depth"] = node.depth + 1;
        // Set here so that the black default for labels in Members does not apply.
        if (!label.contains("color")) label["color"] = {1, 1, 1, 1};
        node.label = Node(label, node.path);
    }

    void Tabs(const Reader& r, UiNode& node) {
        const json& tabs = r.Raw("tabs");
        if (!tabs.is_array()) r.Fail("member \"tabs\" must be an array");
        for (const json& t : tabs) {
            if (!t.is_object()) r.Fail("each tab must be an object");
            // Given the strip's own path, so an error inside a tab points at the strip.
            Reader tr(t, file_, r.path());
            for (const auto& [member, value] : t.items())
                if (member != "name" && member != "key" && member != "page")
                    tr.Fail("member \"" + member + "\" is not one of a tab");
            UiNode::Tab tab{tr.String("name"), tr.String("key"), tr.String("page")};
            // The key may stay empty; name and page may not.
            if (tab.name.empty() || tab.page.empty()) tr.Fail("a tab needs a \"name\" and a \"page\"");
            node.tabs.push_back(std::move(tab));
        }
    }

    // A copy of another file's tree; the instance may rename, move, anchor or hide it.
    std::shared_ptr<UiNode> Instance(const Reader& r) {
        // Whatever is not listed here stays as the template has it, and trying to change it is an
        // error.
        for (const auto& [member, value] : r.object().items())
            if (member != "name" && member != "template" && member != "position" && member != "anchor" &&
                member != "active")
                r.Fail("member \"" + member + "\" cannot go with \"template\"");
        const std::string file = r.String("template");
        std::shared_ptr<const UiNode> source;
        try {
            source = templates_(file);
        } catch (const UiError& e) {
            // Wrapped so that the message names the object using the template as well as the place
            // inside the template that failed.
            throw UiError(file_, r.path(), "template \"" + file + "\": " + e.what());
        }
        // Copies the top node only; its children are shared with the source tree. They are const,
        // so instances cannot disturb each other, but the children keep the paths they had in the
        // template's file.
        auto node = std::make_shared<UiNode>(*source);
        node->name = r.String("name");
        node->path = r.path();
        // Skipped when neither is given, because Position would reset what the template had set.
        if (r.Has("position") || r.Has("anchor")) Position(r, *node);
        node->active = r.Bool("active", source->active);
        return node;
    }

    // Searches depth first and returns the first match, or null. The steps of a path need not be
    // direct children: "Pages/History" finds a "Pages" at whatever depth below from, then a
    // "History" at whatever depth below that.
    static const UiNode* FindNode(const UiNode& from, const std::string& path) {
        auto slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (const auto& c : from.children) {
            if (c->name == head) {
                if (slash == std::string::npos) return c.get();
                if (auto* f = FindNode(*c, path.substr(slash + 1))) return f;
            }
            // Also reached when the name matched but the rest of the path was not under it, so a
            // later or deeper object of the same name still gets its chance.
            if (auto* f = FindNode(*c, path)) return f;
        }
        return nullptr;
    }

    const std::string& file_;
    const FileSource& templates_;
};

}  // namespace

std::shared_ptr<const UiNode> Parse(const json& document, const std::string& file,
                                    const FileSource& templates) {
    Parser parser(file, templates);
    // With an empty parent path the root's path is just its name.
    auto root = parser.Node(document, "");
    parser.CheckTabPages(*root, nullptr);
    return root;
}

}  // namespace UiParser
