#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"

class CircleGrid;
class ShopCoinObject;
class UiScreen;

// The fortune wheel's panel. Once per waiting period a spin is free; while the period runs, a paid spin
// the server holds for the player (bought here, on the web page, on another device, or in a run that
// ended) is offered first, and otherwise a spin is sold through the market, one purchase at a time. A
// spin asks the server, which draws the prize and names it (a server that names none keeps the draw
// made here), turns the wheel so the prize stops under the pointer, shows the gold when that turn ends,
// and after a pause turns the wheel back home. The wheel's shop entry (type FORTUNE) carries its price
// and its countdown.
class FortuneWheelManager : public Behaviour {
  public:
    explicit FortuneWheelManager(Services services) : _services(services) {}

    static constexpr float PauseSeconds = 1;
    // The turn ends once the wheel is this close to its target.
    static constexpr float StopRadians = 0.1f;

    void OnEnable() override;
    void Update(float dt) override;

    // Chooses the free or the paid spin from the wheel's countdown and binds the spin button to it.
    void Setup();
    void Spin();
    void ResetSpine();
    Routine ResetDelay();

    // State the wheel shows; read by tests and automation.
    bool spinning() const { return _startSpine; }
    bool available() const { return _shopCoin != nullptr; }
    float angle() const { return _currentTarget; }
    float target() const { return _target; }
    std::int32_t chosenGift() const { return _chooseGift; }

    // The purchase of a paid spin: the sku, then what to do once the server holds the paid spin, or once
    // the purchase ended without one.
    std::function<void(const std::string& sku, std::function<void()> onPaid, std::function<void()> onFailed)>
        purchase;
    // The shop's view of the wheel entry, for its claimed marker.
    std::function<ShopCoinObject*()> shopObject;

    // Takes its widgets from FortuneWheelPanel.json: "BackPanel", the wheel "WheelGrid" with its prize
    // labels "Rim0".."Rim7", "SpinButton" with "SpinLabel", "TimerGo" with "TimeLabel". Throws UiError
    // naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

    float _speed = 0.8f;

  private:
    Services _services;
    std::vector<std::int32_t> _fortuneAmount;
    CircleGrid* _wheelGrid = nullptr;
    Label* _spinLabel = nullptr;
    Button* _spinButton = nullptr;
    SceneObject* _timerGo = nullptr;
    Label* _timeLabel = nullptr;
    SceneObject* _backPanel = nullptr;
    float Remaining() const;
    void SetSpinEnabled(bool enabled);
    void EndSpin();
    void EndReset();

    float _constantDistance = 0;
    bool _startSpine = false;
    float _target = 0;
    float _currentTarget = 0;
    std::int32_t t = 0;
    std::int32_t _chooseGift = 0;
    // What the server's answer to the spin says: the gold won and the balance after it (-1: not said).
    std::int32_t _prizeAmount = 0;
    std::int32_t _goldAfter = -1;
    std::function<void()> _onEndRotate;
    const Models::ShopCoin* _shopCoin = nullptr;
    bool _startTimer = false;
    // Waiting for the server's answer to a spin, or for a paid spin's purchase until its sheet or page
    // is done.
    bool _busy = false;
    std::function<void()> _spinAction;
};
