/*
 * Turns slider positions, language buttons and typed gift codes into mixer levels, stored
 * preferences and server calls. Bind() hooks the widgets up first; Start() then sends the stored
 * volumes through ChangeMusic() and ChangeSfx(), the path a slider's own change event takes, so
 * slider and mixer agree. From then on the sliders hold the current volumes, and Save() copies
 * them to the preferences when the panel is hidden. Gift codes share one flag, which holds back a
 * second code until the first is answered.
 */
#include "menus/SettingManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Audio.h"
#include "engine/DialogBox.h"
#include "engine/HiddenAction.h"
#include "engine/Localization.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/UiScreen.h"
#include "match/GameSceneManager.h"
#include "menus/AnalyticsManager.h"
#include "menus/MainManager.h"
#include "menus/ParticleManager.h"
#include "net/ServerManager.h"
#include "net/models/User.h"

namespace {
// Where the gift's coins fly from: the middle of the reference screen (our world's origin is its corner).
constexpr Vector3 kScreenCentre{540, 960, 0};

// NaN fails the comparison and becomes 0, as a negative does; 0.4 stays 0.4 and 3 becomes 1.
float Clamped(float value) {
    return value > 0 ? std::min(value, 1.0f) : 0.0f;
}

// A stored volume: 1 when missing or not a number (stored so from then on), clamped to 0..1 otherwise.
float StoredVolume(const char* key) {
    // NAN and INT_MIN stand for "nothing stored". When no float is found, an integer under the
    // same key still counts: 0 stays 0 and 5 is clamped to 1.
    float value = Preferences::GetFloat(key, NAN);
    if (std::isnan(value)) {
        int whole = Preferences::GetInt(key, INT_MIN);
        if (whole != INT_MIN) return Clamped(static_cast<float>(whole));
        Preferences::SetFloat(key, 1);
        return 1;
    }
    return Clamped(value);
}

void ShowError(DialogBox* dialog, const std::string& key) {
    if (dialog) dialog->ShowError(Localization::Get(key));
}
}  // namespace

float SettingManager::Decibels(float value) {
    // The added 0.001 keeps the logarithm finite at 0, where log10 would give minus infinity. A
    // slider at 0.5 gives 20 · log10(0.501), about -6 dB.
    return 20 * std::log10(Clamped(value) + 0.001f);
}

void SettingManager::Bind(const UiScreen& panel) {
    _musicSlider = &panel.Get<Slider>("MusicRow/MusicSlider");
    _sfxSlider = &panel.Get<Slider>("SfxRow/SfxSlider");
    _languageLabel = &panel.Get<Label>("LanguageRow/LanguageLabel");
    _giftCodeInput = &panel.Get<InputField>("GiftRow/GiftCodeInput");
    _musicSlider->onChange.Add([this](float v) { ChangeMusic(v); });
    _sfxSlider->onChange.Add([this](float v) { ChangeSfx(v); });
    // The volumes are kept however the panel closes: its close button, the back key, the tutorial button.
    panel.root().AddComponent<HiddenAction>().action = [self = WeakRef<SettingManager>()] {
        // The action belongs to the panel's object, so it asks a weak reference whether this
        // manager still exists.
        if (auto* s = self.get()) s->Save();
    };
    panel.OnClick("LanguageRow/PersianButton", [this] { ChangeLanguage("Persian"); });
    panel.OnClick("LanguageRow/EnglishButton", [this] { ChangeLanguage("English"); });
    panel.OnClick("GiftRow/GiftButton", [this] { SendGiftCode(_giftCodeInput->text); });
    _giftCodeInput->onSubmit.Add([this](const std::string& text) { SendGiftCode(text); });
}

void SettingManager::Start() {
    ChangeMusic(StoredVolume(PreferenceKeys::Music));
    ChangeSfx(StoredVolume(PreferenceKeys::Sfx));
    SetFormat(_languageLabel, "Language");
}

void SettingManager::ChangeMusic(float value) {
    ChangeVolume(_musicSlider, kMusic, value);
}

void SettingManager::ChangeSfx(float value) {
    ChangeVolume(_sfxSlider, kSfx, value);
}

void SettingManager::ChangeVolume(Slider* slider, const char* parameter, float value) {
    value = Clamped(value);
    // Set directly: the slider's own change event leads here.
    if (slider) slider->value = value;
    AudioMixer::SetFloat(parameter, Decibels(value));
}

void SettingManager::Save() {
    // The sliders are the source here; a volume whose slider was not bound keeps its stored value.
    if (_sfxSlider) Preferences::SetFloat(PreferenceKeys::Sfx, _sfxSlider->value);
    if (_musicSlider) Preferences::SetFloat(PreferenceKeys::Music, _musicSlider->value);
}

void SettingManager::ChangeLanguage(const std::string& lang) {
    auto languages = Localization::Languages();
    // A name missing from the language list changes nothing and records no event.
    if (std::find(languages.begin(), languages.end(), lang) == languages.end()) return;
    Localization::SetLanguage(lang);
    if (auto* scenes = _services.scenes) scenes->Refresh();
    // The header's texts are put together in code rather than looked up by key, so they are redrawn.
    if (auto* main = MainManager::Instance()) main->RefreshUI(true);
    AnalyticsManager::NewDesignEvent("setting:language:" + lang);
}

void SettingManager::SendGiftCode(const std::string& value) {
    // The return key and the button both end here, so the flag also keeps one code from being sent
    // twice.
    if (value.empty() || _giftInFlight) return;
    _giftInFlight = true;
    auto self = WeakRef<SettingManager>();
    auto settled = [self] {
        if (auto* s = self.get()) s->_giftInFlight = false;
    };
    // Captured apart from the panel, so a refusal is still reported when the panel has gone by
    // then.
    DialogBox* dialog = _services.dialog;
    _services.server->GiftCode(
        value,
        [settled, self](::GiftCode gift) {
            settled();
            if (auto* s = self.get(); s && s->_giftCodeInput) s->_giftCodeInput->SetText("");
            // The gold is read when the answer comes, not when the code is sent, so changes made
            // in between count.
            if (auto* main = MainManager::Instance())
                main->SetGold(Models::User::Instance().gold + gift.amount);
            AnalyticsManager::NewDesignEvent("gift:" + gift.code + ":succeed");
            if (auto* particles = ParticleManager::Instance()) particles->SetCoin(kScreenCentre, gift.amount);
        },
        [settled, value, dialog] {
            settled();
            AnalyticsManager::NewDesignEvent("gift:" + value + ":consumed");
            ShowError(dialog, "gift_has_been_consume");
        },
        [settled, value, dialog] {
            settled();
            AnalyticsManager::NewDesignEvent("gift:" + value + ":notFound");
            ShowError(dialog, "gift_not_found");
        },
        [settled, value, dialog] {
            settled();
            AnalyticsManager::NewDesignEvent("gift:" + value + ":error");
            ShowError(dialog, "gift_error");
        });
}
