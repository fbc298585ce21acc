/*
 * Puts one arrow in its chosen or resting look by writing the same state to three places: the
 * picture's depth, the animator's flag and the optional highlight. Select and Deselect mirror each
 * other and look the parts up first, so neither depends on Start having run.
 */
#include "match/views/WallPointAnimation.h"

#include "engine/SceneObject.h"

namespace Views::GamePlay {

namespace {
constexpr int kSelectedDepth = 5;
constexpr int kRestingDepth = 1;
}  // namespace

void WallPointAnimation::Start() {
    FindParts();
}

// The arrows start hidden, so a selection may come before Start.
void WallPointAnimation::FindParts() {
    // A part already found is kept, while one that was missing is looked for again on the next
    // call.
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (!_highlight) _highlight = gameObject().Find("Highlight");
}

Sprite* WallPointAnimation::ArrowSprite() const {
    if (gameObject().childCount() == 0) return nullptr;
    return gameObject().child(0).GetComponent<Sprite>();
}

void WallPointAnimation::Select() {
    FindParts();
    _selected = true;
    if (Sprite* s = ArrowSprite()) s->depth = kSelectedDepth;
    if (_animator) _animator->SetBool("select", true);
    if (_highlight) _highlight->SetActive(true);
}

void WallPointAnimation::Deselect() {
    FindParts();
    _selected = false;
    if (Sprite* s = ArrowSprite()) s->depth = kRestingDepth;
    if (_animator) _animator->SetBool("select", false);
    if (_highlight) _highlight->SetActive(false);
}

}  // namespace Views::GamePlay
