#pragma once
// The services a scene's controllers use besides their own widgets, in one object handed to each scene
// when it loads, so that no controller looks them up by itself and a test builds just the ones it needs.
//
// The program fills the members that live as long as it does (the HTTP layer, the REST client, the dialog
// box) once at start-up and registers the scene builders with it. A builder takes a copy, fills in what
// its scene makes itself (the two channels and the menu/match switch of "Main") and hands that copy to the
// controllers it builds: a controller keeps its own copy, so everything it calls is named where it is built.
//
// Every member is a non-owning pointer; the program and the scenes own the objects. A scene that loads
// with a member still empty gets the process default in its place (Scenes::ForScene), so each member a
// controller receives is set unless its comment says otherwise.
//
// Preferences, Localization, Settings, the audio mixer and the analytics log are process-wide functions
// of their own and are called directly.
class DialogBox;
class GameSceneManager;
class RealtimeMainManager;
class RealtimeServerManager;
class RequestManager;
class ServerManager;

struct Services {
    // Signed HTTP requests; ServerManager sends through it.
    RequestManager* requests = nullptr;
    // The REST operations of the game server.
    ServerManager* server = nullptr;
    // The one modal box and the notices around it, kept across scene loads.
    DialogBox* dialog = nullptr;
    // The in-match channel and the lobby channel; made by the scene "Main" (empty in "Preload").
    RealtimeServerManager* matchChannel = nullptr;
    RealtimeMainManager* lobby = nullptr;
    // Switches the scene "Main" between its menu part and its match part (empty in "Preload").
    GameSceneManager* scenes = nullptr;
};
