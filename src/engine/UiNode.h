#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Anchor.h"
#include "engine/Math.h"
#include "engine/Widgets.h"

// One object of a screen file, checked and ready to build: building from a node never fails.
struct UiNode {
    struct Tab {
        std::string name;
        std::string key;
        std::string page;  // path of the page object, from the tab strip's parent
    };

    std::string name;
    std::string kind = "empty";
    std::string path;  // inside its file, for error messages
    Vector2 position;
    std::optional<Anchor::Side> anchor;
    float rotation = 0;
    Vector2 scale{1, 1};
    bool active = true;
    bool mirror = false;  // children mirror in a language read left to right

    Vector2 size{100, 100};
    int depth = 0;
    std::optional<Color> color;
    std::optional<Vector2> collider;  // a BoxCollider of this size

    std::string sprite;
    std::string texture;
    std::string key;
    std::string text;
    int fontSize = 40;
    int minFontSize = 0;
    bool elide = false;
    bool sentence = false;
    bool keepAspect = false;
    Label::Alignment alignment = Label::Alignment::Center;
    std::string placeholder;
    int characterLimit = 0;
    float value = 0;

    Grid::Arrangement arrangement = Grid::Arrangement::Vertical;
    Vector2 cell{200, 200};
    int maxPerLine = 0;

    std::shared_ptr<const UiNode> label;  // a text button's label
    std::vector<Tab> tabs;
    Vector2 tabSize{240, 100};
    float spacing = 0;

    std::vector<std::shared_ptr<const UiNode>> children;
};
