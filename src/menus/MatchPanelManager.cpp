/*
 * Fills the arena list from a list of matches and turns a press on a row into a match request or a
 * low-gold dialog. Bind has to run before Start, because it supplies the grid and the row
 * templates, and Set returns at once without a grid. Set finds a template by matchName for each
 * match, builds the row under the grid and gives it a click handler that leads to OnPress. OnPress
 * compares the player's gold with the entrance fee, then records the arena in GameConstant and
 * starts the match through MainManager.
 */
#include "menus/MatchPanelManager.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/UiScreen.h"
#include "menus/MainManager.h"
#include "net/GameConstant.h"

namespace {
constexpr const char* kRowFile = "templates/ArenaRow.json";
}

void MatchObeject::Set(const Models::Match& match, std::function<void()> onClick) {
    _match = match;
    SetFormat(_matchNameLabel, match.matchName);
    SetFormat(_entranceLabel, "ui_main_entrance_match", {NumberFormat::Whole(match.entrance)});
    // Gold is named only when there is some: winGold 0 and winXp 20 give the text with one
    // argument, winGold 500 the text with two, gold first. The loss below follows the same rule.
    if (match.winGold <= 0)
        SetFormat(_winLabel, "ui_main_win_xp_in_match", {NumberFormat::Whole(match.winXp)});
    else
        SetFormat(_winLabel, "ui_main_win_gold_and_xp_in_match",
                  {NumberFormat::Whole(match.winGold), NumberFormat::Whole(match.winXp)});
    if (match.loseGold <= 0)
        SetFormat(_loseLabel, "ui_main_lose_xp_in_match", {NumberFormat::Whole(match.loseXp)});
    else
        SetFormat(_loseLabel, "ui_main_lose_gold_and_xp_in_match",
                  {NumberFormat::Whole(match.loseGold), NumberFormat::Whole(match.loseXp)});
    if (_button) {
        // Without the clearing, a second Set on the same row would stack handlers and one press
        // would act twice.
        _button->onClick.clear();
        _button->onClick.push_back(std::move(onClick));
    }
}

void MatchPanelManager::Start() {
    if (!GameConstant::OfflineMode) Set(&GameConstant::Matches);
}

const MatchPanelManager::Template* MatchPanelManager::GetCurrenctMatchObject(
    const std::string& matchName) const {
    for (const auto& t : _matchObjects)
        if (t.name == matchName) return &t;
    return nullptr;
}

void MatchPanelManager::Set(const std::vector<Models::Match>* matches) {
    if (!_grid) return;
    // The old rows go before the null check, so a null list leaves an empty grid rather than
    // outdated arenas.
    _grid->gameObject().DestroyChildren();
    if (!matches) return;
    for (const auto& match : *matches) {
        if (match.matchName == "friend") continue;
        const Template* t = GetCurrenctMatchObject(match.matchName);
        if (!t || !t->build) continue;
        SceneObject& row = t->build(_grid->gameObject());
        row.name = match.matchName;
        auto* view = row.GetComponent<MatchObeject>();
        if (!view) {
            Log::Warning("arena row " + match.matchName + " has no MatchObeject");
            continue;
        }
        // A press can come long after this loop, so the handler holds a weak reference to the
        // manager and its own copy of the match, not a reference into the caller's vector.
        auto self = WeakRef<MatchPanelManager>();
        view->Set(match, [self, match] {
            if (auto* p = self.get()) p->OnPress(match);
        });
    }
    // One layout pass after the loop is enough, since it places the rows together.
    _grid->Reposition();
}

void MatchPanelManager::OnPress(const Models::Match& match) {
    auto* main = MainManager::Instance();
    if (!main) return;
    // Gold equal to the fee is enough: with an entrance of 100, a player with 100 goes on and one
    // with 99 gets the dialog.
    if (Models::User::Instance().gold < match.entrance) {
        auto* dialog = _services.dialog;
        if (!dialog) return;
        auto panel = gameObject().WeakRef();
        dialog->ShowYesDialog(
            Localization::Get("dialog_low_coin"),
            [dialog, panel] {
                if (auto* p = panel.get()) p->SetActive(false);
                if (auto* m = MainManager::Instance()) {
                    // The showShopCoin hook takes precedence; the plain shop panel is the fallback
                    // while none is set.
                    if (m->showShopCoin)
                        m->showShopCoin();
                    else
                        m->ShowGo(m->_shopPanel);
                }
                dialog->Close();
            },
            [dialog] { dialog->Close(); });
        return;
    }
    // Set before StartMatch, so that whatever the start runs already reads the new arena's name.
    GameConstant::MatchName = match.matchName;
    main->StartMatch(match.matchName);
}

void MatchObeject::Bind(const UiScreen& row) {
    // The empty path addresses the row's root, the same object that carries this component.
    _button = &row.Get<Button>("");
    _matchNameLabel = &row.Get<Label>("MatchNameLabel");
    _entranceLabel = &row.Get<Label>("EntranceLabel");
    _winLabel = &row.Get<Label>("WinLabel");
    _loseLabel = &row.Get<Label>("LoseLabel");
}

void MatchPanelManager::Bind(const UiScreen& panel) {
    _grid = &panel.Get<Grid>("MatchGrid");
    UiScreen::Template(kRowFile);
    for (const char* name : {"match_1_1", "match_2_1", "match_2_2", "match_2_3", "match_3_1", "match_4_1"}) {
        std::string matchName = name;
        // The builder runs later than this loop, so it captures the name by value. For "match_2_1"
        // the card sprite is "ArenaCard_match_2_1".
        _matchObjects.push_back({matchName, [matchName](SceneObject& parent) -> SceneObject& {
                                     UiScreen row = UiScreen::Clone(parent, kRowFile);
                                     row.root().name = matchName;
                                     row.Get<Sprite>("").spriteName = "ArenaCard_" + matchName;
                                     row.Add<MatchObeject>("").Bind(row);
                                     return row.root();
                                 }});
    }
}
