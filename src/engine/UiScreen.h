#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/UiError.h"

class Button;

// A screen file built into the scene, and the wiring's way into it: objects and components are looked up
// by path below the file's root object ("A/B/C", or a bare name for the first such object in tree order;
// "" is the root itself). A path the file lacks, or an object without the asked-for component, throws a
// UiError naming the file and the path.
class UiScreen {
  public:
    // Builds the file's tree under parent. Throws UiError when the file cannot be used.
    static UiScreen Load(SceneObject& parent, const std::string& file);
    // Builds the file onto an object that already stands (made by other code, or shared by several files):
    // the file's root stands for target, adding its components and children; paths start at target.
    static UiScreen LoadInto(SceneObject& target, const std::string& file);
    // Builds one more copy of a template file (a row, an item) under parent.
    static UiScreen Clone(SceneObject& parent, const std::string& file);
    // A template for the code that makes rows at run time. The file is read and checked now, so a faulty
    // file is an error at wiring time, not when the first row is made.
    static Prefab Template(const std::string& file);

    UiScreen(SceneObject& root, std::string file) : root_(&root), file_(std::move(file)) {}

    SceneObject& root() const { return *root_; }
    const std::string& file() const { return file_; }

    SceneObject& Object(std::string_view path) const;
    template <class T>
    T& Get(std::string_view path) const {
        if (T* t = Object(path).template GetComponent<T>()) return *t;
        throw Missing(path, "has no such component");
    }
    // Attaches a behaviour component to the object at path.
    template <class T, class... Args>
    T& Add(std::string_view path, Args&&... args) const {
        return Object(path).template AddComponent<T>(std::forward<Args>(args)...);
    }
    // Adds an action to the button at path and returns the button.
    Button& OnClick(std::string_view path, std::function<void()> action) const;

  private:
    UiError Missing(std::string_view path, const std::string& what) const;

    SceneObject* root_;
    std::string file_;
};
