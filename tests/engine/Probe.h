#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

// A component that writes "<tag>.<event>" to a shared journal for every lifecycle call it receives, and
// runs an optional hook inside each call so that tests can change the tree at that moment.
class Probe : public Behaviour {
  public:
    using Hook = std::function<void(Probe&)>;

    Probe(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    Hook onStart, onUpdate, onEnable, onDisable, onDestroy;

    void Start() override { Note("Start", onStart); }
    void Update(float) override { Note("Update", onUpdate); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

  private:
    void Note(const char* event, const Hook& hook) {
        journal_.push_back(tag_ + "." + event);
        if (hook) hook(*this);
    }
    std::vector<std::string>& journal_;
    std::string tag_;
};
