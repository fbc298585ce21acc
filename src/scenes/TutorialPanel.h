#pragma once

class SceneObject;
class TutorialManager;
class UiScreen;

namespace TutorialPanel {

// Wires the tutorial (TutorialGo.json, already loaded): its pages in file order, each page's next
// button, the drag exercise on the wall page, the last page's button that ends it and the exit control.
// mainGo is the main menu, shown when the tutorial ends.
TutorialManager& Build(const UiScreen& tutorial, SceneObject& mainGo);

}  // namespace TutorialPanel
