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
}  // namespace TextDirection

// On a row laid out right to left (children placed about the row's origin), mirrors the children's x
// positions while the language reads left to right, and puts them back when it reads right to left.
class MirroredRow : public Behaviour {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Apply();

  private:
    bool _mirrored = false;
    int _languageHandler = 0;
};
