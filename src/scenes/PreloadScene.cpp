#include "scenes/PreloadScene.h"

#include "engine/UiScreen.h"
#include "menus/PreloadManager.h"
#include "scenes/SceneServices.h"

namespace PreloadScene {

void Build(SceneObject& root, const Services& given) {
    UiScreen screen = UiScreen::LoadInto(root, "Preload.json");
    auto& preload = screen.Add<PreloadManager>("PreloadManager", Scenes::ForScene(given, root));
    UiScreen panel = UiScreen::Load(root, "ServerProblemPanel.json");
    preload._serverProblemPanel = &panel.root();
    preload._serverProblemLabel = &panel.Get<Label>("ServerProblemLabel");
    preload._serverAddressInput = &panel.Get<InputField>("ServerAddressInput");
    panel.OnClick("ServerRetryButton", [&preload] { preload.RetryServer(); });
    panel.OnClick("ServerAddressButton", [&preload] { preload.UseServerAddress(); });
    panel.OnClick("PlayHereButton", [&preload] { preload.PlayOnThisDevice(); });
}

}  // namespace PreloadScene
