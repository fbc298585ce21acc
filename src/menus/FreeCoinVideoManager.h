#pragma once
#include <string>
#include <vector>

#include "engine/Widgets.h"
#include "menus/FreeCoinVideo.h"
#include "net/Services.h"

class UiScreen;

// The free-gold panel: each watched advert claims the next open reward of the player's list. The list's
// countdown starts at its first claim; once it is no longer above zero every reward opens again. While no
// reward is open the watch button is disabled and counts down to the next ones.
class FreeCoinVideoManager : public Behaviour {
  public:
    explicit FreeCoinVideoManager(Services services) : _services(services) {}

    void Start() override;
    void Update(float dt) override;

    // The watch button.
    void OnClick();
    // Claims the reward of the advert adId, played to its end, for the view's slot; the header shows the
    // balance the server answers with.
    void AddGold(Views::FreeCoinVideo& view, const std::string& adId);
    void Set();
    bool counting() const { return _startTimer; }

    // Takes its widgets from FreeCoinPanel.json: the reward slots "FreeCoins/FreeCoin0".."FreeCoin2",
    // "TimerGo" with "TimeLabel", "WatchButton" with "WatchLabel". Throws UiError naming the file and the
    // path of a missing widget.
    void Bind(const UiScreen& panel);

  private:
    Services _services;
    std::vector<Views::FreeCoinVideo*> _freeCoins;
    Label* _timeLabel = nullptr;
    SceneObject* _timerGo = nullptr;
    Button* _watchButton = nullptr;
    Label* _watchLabel = nullptr;
    void ShowWatch();
    bool _startTimer = false;
    // An advert or a claim is under way; a second tap waits for it.
    bool _busy = false;
};
