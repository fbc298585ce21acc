#pragma once
#include <functional>

#include "engine/SceneSingleton.h"
#include "match/MatchSetup.h"
#include "net/models/Log.h"

class DialogBox;
class GameManager;
class UiScreen;

// Switches the main scene between the menu part and the match part, leaves a match by reloading the
// scene, and runs the device's back key through `backAction` (panels of the menu may take it while
// they are open).
class GameSceneManager : public SceneSingleton<GameSceneManager> {
  public:
    static constexpr const char* kMainScene = "Main";

    // Takes the menu and the match parts from the scene's file, the match's controller, and the dialog box
    // that asks before the game is left.
    void Bind(const UiScreen& main, GameManager& match, DialogBox* dialog);

    // Opens the match part to play the setup.
    void LoadMatch(const MatchSetup& setup);
    void LoadMain();
    void CloseGame();
    void Refresh();
    // Opens the match part for a replay of the log.
    void ShowReplay(const Models::Log& log);

    void OnEnable() override;
    void OnDisable() override;

    std::function<void()> backAction;

  private:
    SceneObject* _mainGo = nullptr;
    SceneObject* _matchGo = nullptr;
    SceneObject* _matchUIGo = nullptr;
    // The match goes with the scene; a back key handled while it is torn down finds none.
    Ref<GameManager> _match;
    DialogBox* _dialog = nullptr;
    int _backHandler = 0;
};
