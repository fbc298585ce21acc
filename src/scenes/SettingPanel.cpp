/*
 * Connects the settings widgets to a SettingManager placed on a host object and returns it.
 * Slider, language and gift handlers call the manager directly, while saving hangs on the panel
 * being hidden.
 */
#include "scenes/SettingPanel.h"

#include <utility>

#include "engine/HiddenAction.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "menus/SettingManager.h"

namespace SettingPanel {

SettingManager& Build(const UiScreen& panel, SceneObject& host, std::function<void()> openTutorial) {
    auto& settings = host.AddComponent<SettingManager>();
    settings._musicSlider = &panel.Get<Slider>("MusicRow/MusicSlider");
    settings._sfxSlider = &panel.Get<Slider>("SfxRow/SfxSlider");
    settings._languageLabel = &panel.Get<Label>("LanguageRow/LanguageLabel");
    settings._musicSlider->onChange.Add([&settings](float v) { settings.ChangeMusic(v); });
    settings._sfxSlider->onChange.Add([&settings](float v) { settings.ChangeSfx(v); });

    // The volumes are kept however the panel closes: its close button, the back key, the tutorial button.
    panel.root().AddComponent<HiddenAction>().action = [ref = settings.WeakRef<SettingManager>()] {
        // The manager lives on host, not on the panel, so it may already be gone when this runs;
        // then nothing is saved.
        if (auto* s = ref.get()) s->Save();
    };
    panel.OnClick("LanguageRow/PersianButton", [&settings] { settings.ChangeLanguage("Persian"); });
    panel.OnClick("LanguageRow/EnglishButton", [&settings] { settings.ChangeLanguage("English"); });

    auto& code = panel.Get<InputField>("GiftRow/GiftCodeInput");
    settings._giftCodeInput = &code;
    // The button reads the field's text at the click; onSubmit below hands the text over itself.
    panel.OnClick("GiftRow/GiftButton", [&settings, &code] { settings.SendGiftCode(code.text); });
    code.onSubmit.Add([&settings](const std::string& text) { settings.SendGiftCode(text); });

    SceneObject& panelGo = panel.root();
    // Hiding the panel also triggers the save. openTutorial must hold a function, since calling an
    // empty std::function throws.
    panel.OnClick("TutorialButton", [&panelGo, open = std::move(openTutorial)] {
        panelGo.SetActive(false);
        open();
    });
    return settings;
}

}  // namespace SettingPanel
