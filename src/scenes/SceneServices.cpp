/*
 * Completes a copy of the given services, replacing only null members, so the caller's own choices
 * win.
 */
#include "scenes/SceneServices.h"

#include "engine/DialogBox.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

namespace Scenes {

Services ForScene(const Services& given, SceneObject& root) {
    Services services = given;
    if (!services.requests) services.requests = &RequestManager::Instance();
    if (!services.server) services.server = ServerManager::Instance();
    // BuildDialogBox runs only when no box exists yet.
    if (!services.dialog)
        services.dialog = DialogBox::created() ? DialogBox::Instance() : &BuildDialogBox(root);
    return services;
}

}  // namespace Scenes
