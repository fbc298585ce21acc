#pragma once

class MainManager;
class SceneObject;
class UiScreen;

// The menu's economy panels, loaded under mainGo and wired here: the free-gold panel (FreeCoinPanel.json,
// opened by the main menu's "FreeCoinButton"; rewards "FreeCoin0".."FreeCoin2" under "FreeCoins", each
// with "Amount" and "ClaimGo"; "TimerGo" with "TimeLabel"; "WatchButton") and the advert player
// (AdvertPanel.json: "AdvertTimeLabel", "AdvertCloseButton"), plus "AdManager" under root. Throws UiError
// when a file lacks what the wiring needs.
namespace EconomyPanels {
void Build(SceneObject& root, SceneObject& mainGo, const UiScreen& menu, MainManager& main);
}
