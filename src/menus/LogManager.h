#pragma once
#include <optional>
#include <vector>

#include "engine/Prefab.h"
#include "engine/RecycledList.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Log.h"

class LogManager;
class UiScreen;

// One row of the match history: both players' names and results; a press replays the match.
class LogObject : public Behaviour {
  public:
    void Set(const Models::Log& log);
    const Models::Log& log() const { return _log; }
    void OnClick() override;

    // Takes "PlayerOneName", "PlayerOneState", "PlayerTwoName" and "PlayerTwoState" from its row
    // (templates/LogObject.json). Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& row);

    LogManager* _logManager = nullptr;

  private:
    Models::Log _log;
    Label* _playerOneName = nullptr;
    Label* _playerTwoName = nullptr;
    Label* _playerOneState = nullptr;
    Label* _playerTwoState = nullptr;
};

// The match history panel: asks for the user's match logs when it starts and lists them, newest first, in
// rows made only for what the list shows (RecycledList); an empty history says so, and one too long for
// a reply is reported. A replay started from it comes back to it, scrolled as it was.
class LogManager : public Behaviour {
  public:
    explicit LogManager(Services services) : _services(services) {}

    // Takes its list from HistoryList.json (a scroll view holding "LogGrid", and "LogEmptyLabel", shown
    // when there are none) with rows made by row. Throws UiError naming the file and the path of a missing
    // widget.
    void Bind(const UiScreen& list, Prefab row);

    void Start() override;
    void Set(std::vector<Models::Log> logs);
    const std::vector<Models::Log>& logs() const { return _logs; }
    void Replay(const Models::Log& log);

  private:
    Services _services;
    Grid* _grid = nullptr;
    RecycledList* _list = nullptr;  // on the grid's object
    ScrollView* _scrollView = nullptr;
    SceneObject* _emptyGo = nullptr;
    Prefab _logObject;
    std::vector<Models::Log> _logs;
    // Where the list stood when a replay was started from it: the list of the main scene made after the
    // replay takes it over (the scene, and this panel with it, is made anew when a replay is left).
    static inline std::optional<Vector2> _returnOffset;
};
