#pragma once
#include "engine/Behaviour.h"
#include "engine/Widgets.h"

// Which way the interface reads. The screen files are laid out for Persian, right to left; in a language
// that reads left to right the alignment of labels and the order of things in a row are mirrored.
namespace TextDirection {
// Whether the current language reads right to left.
bool RightToLeft();
// A label's alignment as it is drawn in the current language.
Label::Alignment Aligned(Label::Alignment alignment);
// The mark (U+200F RIGHT-TO-LEFT MARK or U+200E LEFT-TO-RIGHT MARK, in UTF-8) that, leading a text, makes
// it read in the current language's direction: the text layer takes a paragraph's direction from its
// first strong character, and a mark is one that shows nothing.
const char* ParagraphMark();
}  // namespace TextDirection

// On a row laid out right to left, mirrors the children's x positions about the middle of the box they
// stand in (Anchor::BoxOf: the row's own widget, or the box its parent gives it) while the language reads
// left to right, and puts them back when it reads right to left. An anchored child has its offset and
// its left and right sides swapped instead. A grid with a MirroredRow lays its cells out mirrored too.
// Screen files ask for it with "mirror": true.
class MirroredRow : public Behaviour {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Apply();
    // Where a child laid out right to left at x stands now.
    float Shown(float x) const { return _mirrored ? 2 * _axis - x : x; }

  private:
    bool _mirrored = false;
    float _axis = 0;
    int _languageHandler = 0;
};
