#include "scenes/MatchScreen.h"

#include "engine/UiScreen.h"
#include "match/EndMatchOk.h"
#include "match/EndmatchManager.h"
#include "match/MatchUIManager.h"
#include "match/WallHint.h"

namespace MatchScreen {

void Build(const UiScreen& screen, const UiScreen& chat) {
    auto& manager = screen.Add<MatchUIManager>("");
    screen.Add<Animator>("PlayerAnimator");
    screen.Add<Animator>("RivalAnimator");
    screen.Add<WallHint>("").Bind(screen);
    screen.Add<EndmatchManager>("EndmatchManager")
        .Bind(UiScreen(screen.Object("EndmatchManager"), screen.file()));
    screen.Add<EndMatchOk>("EndmatchManager/EndMatchOk");
    manager.Bind(screen, chat);
}

}  // namespace MatchScreen
