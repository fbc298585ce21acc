#include "scenes/PreloadScene.h"

#include "engine/UiScreen.h"
#include "menus/NetworkNotice.h"
#include "menus/PreloadManager.h"
#include "scenes/SceneServices.h"

namespace PreloadScene {

void Build(SceneObject& root, const Services& given) {
    UiScreen screen = UiScreen::LoadInto(root, "Preload.json");
    const Services services = Scenes::ForScene(given, root);
    NetworkNotice::Attach(services);
    auto& preload = screen.Add<PreloadManager>("PreloadManager", services);
    UiScreen panel = UiScreen::Load(root, "ServerProblemPanel.json");
    preload._serverProblemPanel = &panel.root();
    preload._serverProblemLabel = &panel.Get<Label>("ServerProblemLabel");
    preload._serverAddressInput = &panel.Get<InputField>("ServerAddressInput");
    panel.OnClick("ServerRetryButton", [&preload] { preload.RetryServer(); });
    panel.OnClick("ServerAddressButton", [&preload] { preload.UseServerAddress(); });
    panel.OnClick("PlayHereButton", [&preload] { preload.PlayOnThisDevice(); });
}

}  // namespace PreloadScene
