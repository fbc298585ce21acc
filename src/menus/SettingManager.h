#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Widgets.h"
#include "net/Services.h"

class UiScreen;

// The settings panel: music and sound-effect volumes (applied to the mixer at once, stored by Save()),
// the interface language, and gift codes redeemed on the server. The stored volumes take effect when
// the component starts, with the main scene.
class SettingManager : public Behaviour {
  public:
    // The mixer parameters the two sliders drive.
    static constexpr const char* kMusic = "music";
    static constexpr const char* kSfx = "sfx";

    // The mixer level for a slider value: 20 · log10(value + 0.001) dB, so 0 is -60 dB and 1 about 0 dB.
    static float Decibels(float value);

    explicit SettingManager(Services services) : _services(services) {}

    // Takes its widgets from the settings panel (SettingPanel.json): "MusicRow/MusicSlider",
    // "SfxRow/SfxSlider", "LanguageRow/LanguageLabel" with "PersianButton" and "EnglishButton",
    // "GiftRow/GiftCodeInput" (submitted by its return key or "GiftRow/GiftButton"); the volumes are kept
    // whenever the panel is hidden. Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

    void Start() override;
    void ChangeMusic(float value);
    void ChangeSfx(float value);
    void Save();
    void ChangeLanguage(const std::string& lang);
    // Redeems a code as typed; ignored while it is empty or while an earlier code waits for its answer.
    void SendGiftCode(const std::string& value);
    bool giftInFlight() const { return _giftInFlight; }

  private:
    void ChangeVolume(Slider* slider, const char* parameter, float value);

    Services _services;
    Slider* _sfxSlider = nullptr;
    Slider* _musicSlider = nullptr;
    Label* _languageLabel = nullptr;
    InputField* _giftCodeInput = nullptr;  // emptied once its code has been redeemed
    bool _giftInFlight = false;
};
