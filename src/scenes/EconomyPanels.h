#pragma once
#include "net/Services.h"

class MainManager;
class SceneObject;
class UiScreen;

// The menu's economy panels, loaded under mainGo and wired here: the free-gold panel (FreeCoinPanel.json,
// opened by the main menu's "FreeCoinButton"; rewards "FreeCoin0".."FreeCoin2" under "FreeCoins", each
// with "Amount" and "ClaimGo"; "TimerGo" with "TimeLabel"; "WatchButton"), the fortune wheel
// (FortuneWheelPanel.json, opened by "FortuneButton" and by the shop's wheel entry: "BackPanel" the picture
// that turns, "WheelGrid" with the rim amounts "Rim0".."Rim7", "WheelPointer", "SpinButton" with
// "SpinLabel", "TimerGo" with "TimeLabel") and the advert player
// (AdvertPanel.json: "AdvertTimeLabel", "AdvertCloseButton"), plus "AdManager" under root. Throws UiError
// when a file lacks what the wiring needs.
namespace EconomyPanels {
void Build(SceneObject& root, SceneObject& mainGo, const UiScreen& menu, MainManager& main,
           const Services& services);
}
