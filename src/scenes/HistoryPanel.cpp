#include "scenes/HistoryPanel.h"

#include "engine/UiScreen.h"
#include "menus/LogManager.h"

namespace HistoryPanel {

LogManager& Build(SceneObject& panel, const Services& services) {
    auto& manager = panel.AddComponent<LogManager>(services);
    UiScreen list = UiScreen::Load(panel, "HistoryList.json");
    // Checks the row's file now, so a faulty one fails the wiring rather than the first answer.
    UiScreen::Template("templates/LogObject.json");
    manager.Bind(list, [](SceneObject& parent) -> SceneObject& {
        UiScreen row = UiScreen::Clone(parent, "templates/LogObject.json");
        row.Add<LogObject>("").Bind(row);
        return row.root();
    });
    return manager;
}

}  // namespace HistoryPanel
