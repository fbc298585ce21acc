/*
 * Connects screen files to scene objects. Loading takes the node tree from UiFiles, has UiBuilder
 * make the objects, and keeps a plain pointer to the root, which must outlive the screen. Lookups
 * then search the live scene from that root.
 */
#include "engine/UiScreen.h"

#include "engine/UiBuilder.h"
#include "engine/UiFiles.h"
#include "engine/UiNode.h"
#include "engine/Widgets.h"

UiScreen UiScreen::Load(SceneObject& parent, const std::string& file) {
    auto node = UiFiles::Get(file);
    return UiScreen(UiBuilder::Build(parent, *node), file);
}

UiScreen UiScreen::LoadInto(SceneObject& target, const std::string& file) {
    auto node = UiFiles::Get(file);
    UiBuilder::BuildInto(target, *node);
    return UiScreen(target, file);
}

UiScreen UiScreen::Clone(SceneObject& parent, const std::string& file) {
    return Load(parent, file);
}

Prefab UiScreen::Template(const std::string& file) {
    // Called only for the error it may throw. The returned function keeps the file's name, not its
    // tree, and asks UiFiles again for each copy.
    UiFiles::Get(file);
    return [file](SceneObject& parent) -> SceneObject& { return Clone(parent, file).root(); };
}

SceneObject& UiScreen::Object(std::string_view path) const {
    if (SceneObject* o = root_->Find(path)) return *o;
    throw Missing(path, "is not in the file");
}

Button& UiScreen::OnClick(std::string_view path, std::function<void()> action) const {
    Button& button = Get<Button>(path);
    button.onClick.push_back(std::move(action));
    return button;
}

UiError UiScreen::Missing(std::string_view path, const std::string& what) const {
    // Gives "Root/A/B" for the path "A/B".
    std::string full = root_->name;
    if (!path.empty()) full += "/" + std::string(path);
    return UiError(file_, full, what);
}
