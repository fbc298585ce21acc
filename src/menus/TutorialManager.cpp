/*
 * Runs a paged tutorial: Bind collects the pages in kPages order and wires the buttons, enabling
 * the panel shows page 0, and Next moves on by one. Activating a page triggers its own OnEnable,
 * which sends the step event through the manager. Both ways out pass through End, which stores the
 * preference and swaps this panel for the main menu.
 */
#include "menus/TutorialManager.h"

#include <iterator>
#include <string>

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "menus/AnalyticsManager.h"
#include "menus/WallpointTutorial.h"

namespace {
// The order here is the order of play and gives each page its index, which is also the step number
// sent to analytics.
const char* const kPages[] = {"GoalPage", "MovePage", "WallPage", "PathPage", "ClockPage"};
}

void TutorialManager::Bind(const UiScreen& tutorial, SceneObject& mainMenu) {
    _mainGo = &mainMenu;
    int index = 0;
    for (const char* name : kPages) {
        auto& page = tutorial.Add<TutorialPage>(name);
        page.index = index++;
        page._tutorialManager = this;
        _pages.push_back(&page.gameObject());
        // With five pages, indexes 0 to 3 get a next button; index 4 has the end button instead.
        if (page.index + 1 < static_cast<int>(std::size(kPages)))
            tutorial.OnClick(std::string(name) + "/" + name + "NextButton", [this] { Next(); });
    }
    tutorial.OnClick("ClockPage/TutorialEndButton", [this] { End(); });
    tutorial.OnClick("TutorialGoCloseButton", [this] { Exit(); });
    const std::string exercise = "WallPage/WallpointTutorial";
    tutorial.Add<WallpointTutorial>(exercise).Bind(UiScreen(tutorial.Object(exercise), tutorial.file()));
}

void TutorialManager::OnEnable() {
    ShowPage(0);
}

void TutorialManager::ShowPage(int index) {
    // Next on the last page ends here without effect, and so does an OnEnable that comes before
    // Bind has filled the pages.
    if (index < 0 || index >= static_cast<int>(_pages.size())) return;
    _page = index;
    // Hide first, so the page that is shown is the last to report itself.
    for (int i = 0; i < static_cast<int>(_pages.size()); ++i)
        if (i != index) _pages[i]->SetActive(false);
    _pages[index]->SetActive(true);
}

void TutorialManager::Next() {
    ShowPage(_page + 1);
}

void TutorialManager::End() {
    Preferences::SetInt(PreferenceKeys::Tutorial, 1);
    if (_mainGo) _mainGo->SetActive(true);
    gameObject().SetActive(false);
}

void TutorialManager::SetStep(int index) {
    AnalyticsManager::NewDesignEvent(Localization::FormatText("Tutorial:Step:{0}", {std::to_string(index)}));
}

void TutorialManager::Exit() {
    auto* dialog = _services.dialog;
    if (!dialog) return;
    // The answer comes later, when the tutorial may be gone, so the handler holds a weak reference
    // and checks it.
    auto self = WeakRef<TutorialManager>();
    dialog->ShowYesDialog(
        Localization::Get("dialog_exit_tuturial"),
        [self, dialog] {
            dialog->Close();
            auto* tutorial = self.get();
            if (!tutorial) return;
            // Read before End, which sets this very preference; afterwards every exit would look
            // like a repeated one.
            bool seenBefore = Preferences::HasKey(PreferenceKeys::Tutorial) &&
                              Preferences::GetInt(PreferenceKeys::Tutorial) != 0;
            tutorial->End();
            AnalyticsManager::NewDesignEvent(seenBefore ? "Tutorial:Exit:More" : "Tutorial:Exit:FirstTime");
        },
        [dialog] { dialog->Close(); });
}

void TutorialPage::OnEnable() {
    if (_tutorialManager) _tutorialManager->SetStep(index);
}
