/*
 * OnEnable turns the collider off at once and leaves EnableLater, suspended for kDelaySeconds, to
 * turn it back on.
 */
#include "match/EndMatchOk.h"

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

void EndMatchOk::OnEnable() {
    if (auto* collider = gameObject().GetComponent<BoxCollider>()) collider->SetEnabled(false);
    StartRoutine(EnableLater());
}

Routine EndMatchOk::EnableLater() {
    co_await WaitSeconds{kDelaySeconds};
    if (auto* collider = gameObject().GetComponent<BoxCollider>()) collider->SetEnabled(true);
}
