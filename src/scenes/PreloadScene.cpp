#include "scenes/PreloadScene.h"

#include "engine/DialogBox.h"
#include "engine/UiScreen.h"
#include "menus/PreloadManager.h"

namespace PreloadScene {

void Build(SceneObject& root) {
    auto& preload = UiScreen::LoadInto(root, "Preload.json").Add<PreloadManager>("PreloadManager");
    UiScreen panel = UiScreen::Load(root, "ServerProblemPanel.json");
    preload._serverProblemPanel = &panel.root();
    preload._serverProblemLabel = &panel.Get<Label>("ServerProblemLabel");
    preload._serverAddressInput = &panel.Get<InputField>("ServerAddressInput");
    panel.OnClick("ServerRetryButton", [&preload] { preload.RetryServer(); });
    panel.OnClick("ServerAddressButton", [&preload] { preload.UseServerAddress(); });
    panel.OnClick("PlayHereButton", [&preload] { preload.PlayOnThisDevice(); });
    BuildDialogBox(root);
}

}  // namespace PreloadScene
