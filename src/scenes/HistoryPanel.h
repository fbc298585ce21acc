#pragma once
#include "net/Services.h"

class LogManager;
class SceneObject;

namespace HistoryPanel {

// Fills a panel object with the history's list (HistoryList.json, rows from templates/LogObject.json) and
// returns its manager, which works through services. The panel's frame, title and back button are the
// caller's (HistoryPanel.json). Throws UiError when a file cannot be used.
LogManager& Build(SceneObject& panel, const Services& services);

}  // namespace HistoryPanel
