/*
 * Shows the game's modal box and its notices by switching prepared scene objects on and off.
 * BuildDialogBox loads the layout and wires the fields, which the other methods then work through.
 * The OK and yes/no dialogs go through OpenBox and then get their button actions, while error and
 * information notices share ShowNotice, which hides them again with a timed routine.
 */
#include "engine/DialogBox.h"

#include "engine/Application.h"
#include "engine/Localization.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Spin.h"
#include "engine/UiScreen.h"
#include "engine/Widgets.h"

namespace {
// Clears the earlier handlers first, so a press cannot also run the action of a previous dialog.
void SetOnlyAction(Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.clear();
    button->onClick.push_back(std::move(action));
}
}  // namespace

// The first enable is the component's creation.
void DialogBox::OnEnable() {
    // OnEnable also comes when the object is switched on again; without this flag the kept box
    // would then take itself for a copy and destroy itself.
    if (_creationDone) return;
    _creationDone = true;
    // Returns before _kept is set, so a copy's OnDestroy leaves _created true for the box that
    // stays.
    if (_created) {
        gameObject().Destroy();
        return;
    }
    _created = true;
    _kept = true;
    SceneManager::DontDestroyOnLoad(gameObject());
}

// Only the end of the process (or of a test) destroys the kept box; a new one may then be kept again.
void DialogBox::OnDestroy() {
    if (_kept) _created = false;
}

void DialogBox::OpenBox(bool yesNo, const std::string& text) {
    // The box and the loading notice exclude each other: opening one hides the other.
    CloseLoading();
    SetShown(allGo, true);
    SetShown(okPanelGo, !yesNo);
    SetShown(yesPanelGo, yesNo);
    SetText(descriptionLabel, text);
}

void DialogBox::ShowOkDialog(const std::string& text, std::function<void()> callback) {
    OpenBox(false, text);
    SetOnlyAction(okButton, std::move(callback));
}

void DialogBox::ShowYesDialog(const std::string& text, std::function<void()> yesCallback,
                              std::function<void()> noCallback) {
    OpenBox(true, text);
    SetOnlyAction(yesButton, std::move(yesCallback));
    SetOnlyAction(noButton, std::move(noCallback));
}

void DialogBox::ShowForceUpdate(const std::string& text, std::function<void()> callback) {
    ShowOkDialog(text, std::move(callback));
}

void DialogBox::ShowNoResponse() {
    OpenBox(false, Localization::Get("noResponse"));
    // Capturing this relies on the button not outliving the box.
    SetOnlyAction(okButton, [this] { Close(); });
}

void DialogBox::Close() {
    SetShown(allGo, false);
}

void DialogBox::ShowLoading() {
    // Hides the modal box without running any of its button actions.
    SetShown(allGo, false);
    SetShown(laodingGo, true);
}

void DialogBox::CloseLoading() {
    SetShown(laodingGo, false);
}

void DialogBox::ShowError(const std::string& errorText) {
    SetText(errorLabel, errorText);
    ShowNotice(errorPanelGo, _errorHide);
}

void DialogBox::ShowInfo(const std::string& infotext) {
    SetText(_infoLabel, infotext);
    ShowNotice(_infoPanelGo, _infoHide);
}

// The caller passes its own routine id by reference, so the error and information notices run
// separate timers.
void DialogBox::ShowNotice(SceneObject* notice, int& hideRoutine) {
    if (!notice) return;
    notice->SetActive(true);
    // A notice shown again stays its full time.
    StopRoutine(hideRoutine);
    // Shown at 0 s and again at 3 s, a notice hides at 7 s, not at 4 s. The timer needs this
    // component's object to be active, since StartRoutine starts nothing otherwise.
    hideRoutine = StartRoutine(HideLater(notice->WeakRef()));
}

// The weak reference lets the notice be destroyed during the wait; the routine then ends without
// touching it.
Routine DialogBox::HideLater(Ref<SceneObject> notice) {
    co_await WaitSeconds{kNoticeSeconds};
    if (notice) notice->SetActive(false);
}

void DialogBox::ShowUpdate() {
    SetShown(updateGo, true);
}

void DialogBox::ShowServerDown(const std::string& message) {
    SetText(_serverDownLabel, message);
    SetShown(_serverDownGo, true);
}

void DialogBox::ShowWifi() {
    SetShown(wifiGo, true);
}

void DialogBox::CloseWifi() {
    SetShown(wifiGo, false);
}

void DialogBox::SetFreezActive(bool state) {
    SetShown(_freezGo, state);
}

void DialogBox::Donwload() {
    Application::OpenUrl(Settings::Current().marketPage);
}

bool DialogBox::IsOpen() const {
    // Checks the whole hierarchy, so a box under a hidden parent counts as closed.
    return allGo && allGo->activeInHierarchy();
}

bool DialogBox::IsYesNo() const {
    // Close leaves the yes panel's own flag set, so that flag counts just while the box is open.
    return IsOpen() && yesPanelGo && yesPanelGo->activeSelf();
}

DialogBox& BuildDialogBox(SceneObject& parent) {
    UiScreen screen = UiScreen::Load(parent, "DialogBox.json");
    auto& box = screen.Add<DialogBox>("");
    // These paths must match the object names in the layout file; renaming an object there means
    // changing its path here.
    box.allGo = &screen.Object("AllGo");
    box.descriptionLabel = &screen.Get<Label>("AllGo/DescriptionLabel");
    box.okPanelGo = &screen.Object("AllGo/OkPanelGo");
    box.okButton = &screen.Get<Button>("AllGo/OkPanelGo/OkButton");
    box.yesPanelGo = &screen.Object("AllGo/YesPanelGo");
    box.yesButton = &screen.Get<Button>("AllGo/YesPanelGo/YesButton");
    box.noButton = &screen.Get<Button>("AllGo/YesPanelGo/NoButton");
    box.laodingGo = &screen.Object("LaodingGo");
    screen.Add<Spin>("LaodingGo/Spinner");
    box.errorPanelGo = &screen.Object("ErrorPanelGo");
    box.errorLabel = &screen.Get<Label>("ErrorPanelGo/ErrorLabel");
    box._infoPanelGo = &screen.Object("InfoPanelGo");
    box._infoLabel = &screen.Get<Label>("InfoPanelGo/InfoLabel");
    box.wifiGo = &screen.Object("WifiGo");
    box.updateGo = &screen.Object("UpdateGo");
    box._serverDownGo = &screen.Object("ServerDownGo");
    box._serverDownLabel = &screen.Get<Label>("ServerDownGo/ServerDownLabel");
    box._freezGo = &screen.Object("FreezGo");
    return box;
}
