/*
 * Turns star clicks into a rating and acts on it at Submit. Bind collects the stars and must run
 * before Start, which attaches a click handler to each star collected so far.
 */
#include "economy/RateUsManager.h"

#include <string>

#include "economy/RateUs.h"
#include "engine/Application.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/UiScreen.h"

namespace {

// The market page comes from a settings file a player may edit; only a web address is handed on.
bool IsWebAddress(const std::string& url) {
    // rfind from position 0 can match only at the start, so an address further inside the text
    // does not count. The comparison is case-sensitive.
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

void RateUsManager::Start() {
    for (std::size_t i = 0; i < _rateObjects.size(); ++i) {
        auto star = static_cast<std::int32_t>(i + 1);
        _rateObjects[i]->onClick = [this, star] { SelectStar(star); };
    }
}

void RateUsManager::SelectStar(std::int32_t index) {
    _rate = index;
    // All stars are dimmed first, so going from four stars to two leaves just two lit.
    for (auto* star : _rateObjects) star->Deactive();
    for (std::int32_t i = 0; i < index && i < static_cast<std::int32_t>(_rateObjects.size()); ++i)
        _rateObjects[i]->Active();
}

void RateUsManager::Submit() {
    Preferences::SetInt(PreferenceKeys::Rate, 1);
    // Without a pick _rate is still 0, which leads to the thanks below.
    if (_rate >= MarketStars) {
        const std::string& page = Settings::Current().marketPage;
        if (IsWebAddress(page))
            Application::OpenUrl(page);
        else
            Log::Error("market page is not a web address: " + page);
        return;
    }
    if (auto* dialog = _services.dialog) dialog->ShowInfo(Localization::Get("thanks_for_raiting"));
}

void RateUsManager::Bind(const UiScreen& panel) {
    for (const char* star : {"Star1", "Star2", "Star3", "Star4", "Star5"})
        _rateObjects.push_back(&panel.Add<RateUs>(std::string("RateObjects/") + star));
}
