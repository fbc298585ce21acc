/*
 * Opens panels one after another, learning that the current one has closed from its activeSelf
 * flag rather than from a signal.
 */
#include "menus/PanelQueue.h"

#include <algorithm>

#include "engine/SceneObject.h"

bool PanelQueue::Show(SceneObject* panel) {
    if (!panel || (panel == _showing && panel->activeSelf()) ||
        std::find(_waiting.begin(), _waiting.end(), panel) != _waiting.end())
        return false;
    // A panel that can show at once still passes through the queue, which keeps the order in one
    // place.
    _waiting.push_back(panel);
    return Update();
}

bool PanelQueue::Update() {
    if (_showing && _showing->activeSelf()) return false;
    _showing = nullptr;
    if (_waiting.empty()) return false;
    _showing = _waiting.front();
    _waiting.pop_front();
    _showing->SetActive(true);
    return true;
}
