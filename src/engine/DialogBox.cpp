#include "engine/DialogBox.h"

#include "engine/Application.h"
#include "engine/Localization.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Spin.h"
#include "engine/Widgets.h"

namespace {
void SetOnlyAction(Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.clear();
    button->onClick.push_back(std::move(action));
}
}  // namespace

// The first enable is the component's creation.
void DialogBox::OnEnable() {
    if (_creationDone) return;
    _creationDone = true;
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
    SetOnlyAction(okButton, [this] { Close(); });
}

void DialogBox::Close() {
    SetShown(allGo, false);
}

void DialogBox::ShowLoading() {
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

void DialogBox::ShowNotice(SceneObject* notice, int& hideRoutine) {
    if (!notice) return;
    notice->SetActive(true);
    // A notice shown again stays its full time.
    StopRoutine(hideRoutine);
    hideRoutine = StartRoutine(HideLater(notice->WeakRef()));
}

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
    return allGo && allGo->activeInHierarchy();
}

bool DialogBox::IsYesNo() const {
    return IsOpen() && yesPanelGo && yesPanelGo->activeSelf();
}

namespace {
constexpr Vector2 kScreen{1080, 1920};
constexpr Vector2 kCentre{540, 960};
// Above everything the scenes draw, so the box and its blockers take every press.
constexpr int kDepth = 1000;

SceneObject& Panel(SceneObject& parent, const std::string& name, Vector2 position) {
    SceneObject& o = parent.AddChild(name);
    o.transform.localPosition = position;
    return o;
}

// A full-screen sprite with a collider: presses under an open panel reach nothing else.
void AddBlocker(SceneObject& o, Color color, int depth) {
    auto& s = o.AddComponent<Sprite>();
    s.size = kScreen;
    s.color = color;
    s.depth = depth;
    auto& c = o.AddComponent<BoxCollider>();
    c.size = kScreen;
}

Label& AddText(SceneObject& parent, const std::string& name, Vector2 position, Vector2 size, int depth,
               const std::string& key = "") {
    SceneObject& o = Panel(parent, name, position);
    auto& l = o.AddComponent<Label>();
    l.size = size;
    l.depth = depth;
    l.color = Color::Black();
    if (!key.empty()) l.SetKey(key);
    return l;
}

Button& AddTextButton(SceneObject& parent, const std::string& name, const std::string& key, Vector2 position,
                      int depth) {
    SceneObject& o = Panel(parent, name, position);
    constexpr Vector2 size{300, 120};
    auto& s = o.AddComponent<Sprite>();
    s.spriteName = "Button";
    s.size = size;
    s.depth = depth;
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    auto& b = o.AddComponent<Button>();
    AddText(o, "Label", {}, size, depth + 1, key);
    return b;
}

// A notice: a panel with a picture and, when wanted, a text.
SceneObject& AddNotice(SceneObject& parent, const std::string& name, const std::string& sprite,
                       Vector2 position, Vector2 size, int depth) {
    SceneObject& o = Panel(parent, name, position);
    auto& s = o.AddComponent<Sprite>();
    s.spriteName = sprite;
    s.size = size;
    s.depth = depth;
    return o;
}
}  // namespace

DialogBox& BuildDialogBox(SceneObject& parent) {
    SceneObject& root = Panel(parent, "DialogBox", {});
    auto& box = root.AddComponent<DialogBox>();

    // Every panel stands at the screen's centre; its parts are placed from there.
    SceneObject& all = Panel(root, "AllGo", kCentre);
    AddBlocker(all, {0, 0, 0, 0.6f}, kDepth);
    auto& frame = all.AddComponent<TextureWidget>();
    frame.textureName = "DialogFrame";
    frame.size = {900, 700};
    frame.depth = kDepth + 1;
    box.allGo = &all;
    box.descriptionLabel = &AddText(all, "DescriptionLabel", {0, 120}, {800, 360}, kDepth + 2);
    SceneObject& okRow = Panel(all, "OkPanelGo", {0, -220});
    box.okPanelGo = &okRow;
    box.okButton = &AddTextButton(okRow, "OkButton", "ui_ok", {}, kDepth + 2);
    SceneObject& yesRow = Panel(all, "YesPanelGo", {0, -220});
    box.yesPanelGo = &yesRow;
    box.yesButton = &AddTextButton(yesRow, "YesButton", "ui_yes", {180, 0}, kDepth + 2);
    box.noButton = &AddTextButton(yesRow, "NoButton", "ui_no", {-180, 0}, kDepth + 2);

    SceneObject& loading = Panel(root, "LaodingGo", kCentre);
    AddBlocker(loading, {0, 0, 0, 0.4f}, kDepth + 10);
    AddNotice(loading, "Spinner", "Loading", {}, {200, 200}, kDepth + 11).AddComponent<Spin>();
    box.laodingGo = &loading;

    SceneObject& error =
        AddNotice(root, "ErrorPanelGo", "Notice", kCentre + Vector2{0, 600}, {900, 200}, kDepth + 20);
    box.errorPanelGo = &error;
    box.errorLabel = &AddText(error, "ErrorLabel", {}, {860, 180}, kDepth + 21);

    SceneObject& info =
        AddNotice(root, "InfoPanelGo", "Notice", kCentre + Vector2{0, 600}, {900, 200}, kDepth + 20);
    box._infoPanelGo = &info;
    box._infoLabel = &AddText(info, "InfoLabel", {}, {860, 180}, kDepth + 21);

    box.wifiGo = &AddNotice(root, "WifiGo", "NoWifi", {980, 1820}, {120, 120}, kDepth + 20);

    SceneObject& update = Panel(root, "UpdateGo", kCentre);
    AddBlocker(update, {0, 0, 0, 0.8f}, kDepth + 30);
    AddText(update, "UpdateLabel", {}, {900, 300}, kDepth + 31, "ui_update");
    box.updateGo = &update;

    SceneObject& down = Panel(root, "ServerDownGo", kCentre);
    AddBlocker(down, {0, 0, 0, 0.8f}, kDepth + 30);
    box._serverDownGo = &down;
    box._serverDownLabel = &AddText(down, "ServerDownLabel", {}, {900, 300}, kDepth + 31);

    SceneObject& freeze = Panel(root, "FreezGo", kCentre);
    AddBlocker(freeze, Color::Clear(), kDepth + 40);
    box._freezGo = &freeze;

    for (SceneObject* panel : {&all, &loading, &error, &info, box.wifiGo, &update, &down, &freeze})
        panel->SetActive(false);
    return box;
}
