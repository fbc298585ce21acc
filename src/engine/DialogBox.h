#pragma once
#include <functional>
#include <string>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"

// The one modal box of the game (an OK box or a yes/no box) and the notices around it: loading, error,
// information, lost connection, update, server down, and an input blocker. Each is its own object, so
// showing one hides no other except where an operation says so. The first instance is kept across scene
// loads; copies in later scenes destroy themselves.
//
// A press on a box button runs its action and nothing else: the box stays open until the action calls
// Close(). Setting a button's action replaces the one it had, so each dialog owns its buttons.
class DialogBox : public SceneSingleton<DialogBox> {
  public:
    void ShowOkDialog(const std::string& text, std::function<void()> callback);
    void ShowYesDialog(const std::string& text, std::function<void()> yesCallback,
                       std::function<void()> noCallback);
    void ShowForceUpdate(const std::string& text, std::function<void()> callback);
    void ShowNoResponse();
    void Close();
    void ShowLoading();
    void CloseLoading();
    void ShowError(const std::string& errorText);
    void ShowInfo(const std::string& infotext);
    void ShowUpdate();
    void ShowServerDown(const std::string& message);
    void ShowWifi();
    void CloseWifi();
    void SetFreezActive(bool state);
    // Opens the game's page in the market app.
    void Donwload();

    // Whether the modal box is open, and in which mode.
    bool IsOpen() const;
    bool IsYesNo() const;

    void OnEnable() override;
    void OnDestroy() override;

    // Scene wiring.
    Label* descriptionLabel = nullptr;
    Button* yesButton = nullptr;
    Button* noButton = nullptr;
    Button* okButton = nullptr;
    SceneObject* okPanelGo = nullptr;
    SceneObject* yesPanelGo = nullptr;
    SceneObject* allGo = nullptr;
    SceneObject* laodingGo = nullptr;
    Label* errorLabel = nullptr;
    SceneObject* errorPanelGo = nullptr;
    SceneObject* wifiGo = nullptr;
    SceneObject* updateGo = nullptr;
    SceneObject* _serverDownGo = nullptr;
    Label* _serverDownLabel = nullptr;
    SceneObject* _infoPanelGo = nullptr;
    Label* _infoLabel = nullptr;
    SceneObject* _freezGo = nullptr;

    static bool created() { return _created; }

    // How long the error and information notices stay up.
    static constexpr double kNoticeSeconds = 4;

  private:
    void OpenBox(bool yesNo, const std::string& text);
    void ShowNotice(SceneObject* notice, int& hideRoutine);
    Routine HideLater(Ref<SceneObject> notice);

    static inline bool _created = false;
    bool _creationDone = false;
    bool _kept = false;
    int _errorHide = 0;
    int _infoHide = 0;
};

// Builds the dialog box from DialogBox.json under parent (normally the first scene's root) and wires the
// fields; the box frame is the child "DialogFrame" of "AllGo".
// Object names follow the fields: "DialogBox" holds "AllGo" (the box: "DescriptionLabel", "OkPanelGo" with
// "OkButton", "YesPanelGo" with "YesButton" and "NoButton"), "LaodingGo", "ErrorPanelGo" with
// "ErrorLabel", "InfoPanelGo" with "InfoLabel", "WifiGo", "UpdateGo", "ServerDownGo" with
// "ServerDownLabel", and "FreezGo"; all of them start hidden.
DialogBox& BuildDialogBox(SceneObject& parent);
