/*
 * Replaces the network, timers and randomness of the Socket.IO client with parts that a test moves
 * by hand. The environment creates transports and timers: a transport records what is sent in a
 * shared FakeLink, and a timer is an entry in the stepped clock. A test plays the server through
 * the link, runs posted work with RunPosted and moves time with Advance. Callbacks run inside
 * those calls, on the caller's thread.
 */
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/socketio/Transport.h"

namespace socketio::fake {

using std::chrono::milliseconds;

// Stepped time: timers fire only inside Advance, in order of their due time, with the clock set to it.
class SteppedClock {
  public:
    milliseconds Now() const { return now_; }

    void Advance(milliseconds step) {
        const auto target = now_ + step;
        for (;;) {
            // The search starts again after each action, because an action may add or remove
            // timers. From time 0, Advance(20) runs a timer due at 10; if that one schedules 5
            // more, the new one runs at 15 in the same call.
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due > target) continue;
                // Timers due at the same time run in the order they were scheduled.
                if (next == timers_.end() || it->second.due < next->second.due ||
                    (it->second.due == next->second.due && it->second.order < next->second.order)) {
                    next = it;
                }
            }
            if (next == timers_.end()) break;
            now_ = next->second.due;
            auto action = std::move(next->second.action);
            // The entry goes before its action runs, so the action can start the same timer again
            // without losing the new entry, or destroy the timer.
            timers_.erase(next);
            action();
        }
        now_ = target;
    }

    std::uint64_t NewId() { return ++lastId_; }
    void Schedule(std::uint64_t id, milliseconds after, std::function<void()> action) {
        // Scheduling an id again replaces its entry, so a timer has at most one pending action.
        timers_[id] = Entry{now_ + after, ++order_, std::move(action)};
    }
    void Remove(std::uint64_t id) { timers_.erase(id); }
    std::size_t Pending() const { return timers_.size(); }

  private:
    struct Entry {
        milliseconds due;
        std::uint64_t order;
        std::function<void()> action;
    };
    milliseconds now_{0};
    std::uint64_t lastId_ = 0;
    std::uint64_t order_ = 0;
    std::map<std::uint64_t, Entry> timers_;
};

class FakeTimer : public Timer {
  public:
    explicit FakeTimer(SteppedClock& clock) : clock_(clock), id_(clock.NewId()) {}
    // A destroyed timer leaves no entry, so its action cannot reach an owner that is gone.
    ~FakeTimer() override { clock_.Remove(id_); }
    void Start(milliseconds after, std::function<void()> action) override {
        clock_.Schedule(id_, after, std::move(action));
    }
    void Cancel() override { clock_.Remove(id_); }

  private:
    // Held by reference, so the clock must outlive its timers.
    SteppedClock& clock_;
    std::uint64_t id_;
};

// The server's end of one fake WebSocket. It outlives the transport, so tests can look at it afterwards.
struct FakeLink {
    Endpoint endpoint;
    TransportEvents events;
    std::vector<std::string> sent;
    bool destroyed = false;

    // Each helper calls a copy: the session may destroy the transport from inside the callback.
    void Accept() {
        if (auto onOpen = events.onOpen) onOpen();
    }
    void Receive(const std::string& frame) {
        if (auto onMessage = events.onMessage) onMessage(frame);
    }
    void Fail(const std::string& reason = "transport error") {
        auto onClose = events.onClose;
        // The callbacks are cleared before the call, so the link is dead at once: a later Receive
        // or a second Fail does nothing.
        events = {};
        if (onClose) onClose(reason);
    }
    // The open packet and, for the default namespace, the server's CONNECT.
    void Handshake(int pingInterval = 25000, int pingTimeout = 20000, bool join = true) {
        // The order follows the protocol: the socket opens, the open packet brings the heartbeat
        // times, then "40" joins the namespace. Without join, the client is left waiting for that
        // last step.
        Accept();
        Receive("0{\"sid\":\"abc\",\"upgrades\":[],\"pingInterval\":" + std::to_string(pingInterval) +
                ",\"pingTimeout\":" + std::to_string(pingTimeout) + "}");
        if (join) Receive("40");
    }
    std::vector<std::string> TakeSent() { return std::exchange(sent, {}); }
};

class FakeTransport : public Transport {
  public:
    explicit FakeTransport(std::shared_ptr<FakeLink> link) : link_(std::move(link)) {}
    ~FakeTransport() override {
        link_->destroyed = true;
        // The callbacks may point into the destroyed session. Once they are cleared, a test can
        // still call the link's helpers without effect.
        link_->events = {};
    }
    void Open(const Endpoint& endpoint, TransportEvents events) override {
        link_->endpoint = endpoint;
        link_->events = std::move(events);
    }
    void Send(std::string text) override { link_->sent.push_back(std::move(text)); }

  private:
    std::shared_ptr<FakeLink> link_;
};

// Links are recorded in creation order; posted actions wait for RunPosted, like a network thread that the
// test drives by hand.
class FakeEnvironment : public Environment {
  public:
    void Post(std::function<void()> action) override { posted_.push_back(std::move(action)); }
    std::unique_ptr<Transport> CreateTransport() override {
        links.push_back(std::make_shared<FakeLink>());
        return std::make_unique<FakeTransport>(links.back());
    }
    std::unique_ptr<Timer> CreateTimer() override { return std::make_unique<FakeTimer>(clock); }
    double Random() override { return random; }

    void RunPosted() {
        // Runs until the queue is empty, including work posted by the actions themselves. Each
        // action is taken out first, so it may post while it runs.
        while (!posted_.empty()) {
            auto action = std::move(posted_.front());
            posted_.pop_front();
            action();
        }
    }
    // Needs at least one created transport.
    FakeLink& Last() { return *links.back(); }

    SteppedClock clock;
    std::vector<std::shared_ptr<FakeLink>> links;
    // A fixed value makes results that depend on randomness repeatable; a test can set another
    // one.
    double random = 0.0;

  private:
    std::deque<std::function<void()>> posted_;
};

}  // namespace socketio::fake
