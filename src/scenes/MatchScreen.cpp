/*
 * Attaches the match screen's behaviour components; MatchUIManager is added first but bound last,
 * once the other components are in place.
 */
#include "scenes/MatchScreen.h"

#include "engine/UiScreen.h"
#include "match/EndMatchOk.h"
#include "match/EndmatchManager.h"
#include "match/MatchUIManager.h"
#include "match/WallHint.h"

namespace MatchScreen {

void Build(const UiScreen& screen, const UiScreen& chat, GameManager& gm, const Services& services) {
    auto& manager = screen.Add<MatchUIManager>("", gm, services);
    screen.Add<Animator>("PlayerAnimator");
    screen.Add<Animator>("RivalAnimator");
    screen.Add<WallHint>("", gm).Bind(screen);
    // Bound to a screen narrowed to its own object, so its widget paths start at EndmatchManager.
    screen.Add<EndmatchManager>("EndmatchManager", gm, services.scenes)
        .Bind(UiScreen(screen.Object("EndmatchManager"), screen.file()));
    screen.Add<EndMatchOk>("EndmatchManager/EndMatchOk");
    manager.Bind(screen, chat);
}

}  // namespace MatchScreen
