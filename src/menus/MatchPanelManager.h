#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Prefab.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"

class UiScreen;

// One arena row: its title, fee and prizes, and the button that asks for a match there.
class MatchObeject : public Behaviour {
  public:
    // Fills the row; onClick becomes the only action of its button.
    void Set(const Models::Match& match, std::function<void()> onClick);
    const Models::Match& Match() const { return _match; }

    // Takes its title "MatchNameLabel", "EntranceLabel", "WinLabel", "LoseLabel" and its button from its
    // row (templates/ArenaRow.json). Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& row);

  private:
    Label* _matchNameLabel = nullptr;
    Label* _entranceLabel = nullptr;
    Label* _winLabel = nullptr;
    Label* _loseLabel = nullptr;
    Button* _button = nullptr;
    Models::Match _match;
};

// The arena list. Every arena has a row template of its own, named like its matchName; an arena
// without one is not listed, and the friend room never is.
class MatchPanelManager : public SceneSingleton<MatchPanelManager> {
  public:
    explicit MatchPanelManager(Services services) : _services(services) {}

    struct Template {
        std::string name;
        Prefab build;  // makes the row (holding a MatchObeject) under the given parent
    };

    void Start() override;
    void Set(const std::vector<Models::Match>* matches);
    const Template* GetCurrenctMatchObject(const std::string& matchName) const;

    // Takes its grid "MatchGrid" from the arena panel (MatchPanel.json) and makes a row template from
    // templates/ArenaRow.json for each arena it knows. Throws UiError naming the file and the path of a
    // missing widget.
    void Bind(const UiScreen& panel);
    const std::vector<Template>& rowTemplates() const { return _matchObjects; }

  private:
    Services _services;
    std::vector<Template> _matchObjects;
    Grid* _grid = nullptr;

    void OnPress(const Models::Match& match);
};
