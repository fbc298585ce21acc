#pragma once
#include <functional>

class SceneObject;
class SettingManager;
class UiScreen;

namespace SettingPanel {

// Wires the settings panel (SettingPanel.json, already loaded): the two volume sliders, the language
// buttons, the gift code field and its button, the close button that saves, and the button that opens
// the tutorial again. The manager lives on host, an object that is active from the scene's start, so the
// stored volumes take effect before the panel is first opened.
SettingManager& Build(const UiScreen& panel, SceneObject& host, std::function<void()> openTutorial);

}  // namespace SettingPanel
