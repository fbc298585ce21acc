#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Math.h"

// Widget state read by tests and drawn by the front end. Sizes are in the object's local units, centred
// on the object's position.
class Widget : public Behaviour {
  public:
    Color color = Color::White();
    Vector2 size{100, 100};
    int depth = 0;  // higher draws on top
    // Its look keeps changing while it draws around the same place (a spinner): a window may then
    // redraw and show only around it, as long as nothing else changes.
    bool animatesInPlace = false;
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};

class Sprite : public Widget {
  public:
    std::string spriteName;
    // A decorative picture (a background, a scene) keeps its proportions whatever shape its box takes:
    // it covers the box and what spills over is cut off, instead of being stretched.
    bool keepAspect = false;
};

// A picture by texture name (avatar layers and other textures chosen at run time).
class TextureWidget : public Widget {
  public:
    std::string textureName;
};

class Label : public Widget {
  public:
    enum class Alignment { Left, Center, Right };
    std::string text;
    std::string key;  // when set, the text follows the localisation of this key
    int fontSize = 40;
    Alignment alignment = Alignment::Center;
    // A text that does not fit its box is drawn smaller, down to minFontSize (0: half of fontSize). With
    // elide it stays on one line and what still does not fit is cut off with "…" (names, which have no
    // spaces to wrap at).
    int minFontSize = 0;
    bool elide = false;
    // A sentence reads in the interface's direction even when it begins with a word of the other script
    // (a Persian sentence that starts with a Latin name). Texts from the localisation tables always do; a
    // label given already localised sentences says so here. Names and codes read by their first letter.
    bool sentence = false;
    float SmallestFontSize() const {
        return minFontSize > 0 ? static_cast<float>(minFontSize) : fontSize / 2.0f;
    }

    // Shows the localised text of key and keeps it current when the language changes.
    void SetKey(const std::string& localisationKey);
    // Shows the key's text with "{0}", "{1}", ... filled from args, and keeps it current when the
    // language changes (amounts and prices, whose words belong to the language).
    void SetFormat(const std::string& localisationKey, std::vector<std::string> args);
    // Shows value as it stands (a name, a number, an already localised text): no key replaces it later.
    void SetText(std::string value);
    // The text as it is drawn: with the current language's digits.
    std::string Shown() const;
    // Shown, led by the interface's direction mark when the label holds a sentence: what the front end
    // lays out.
    std::string Drawn() const;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Localize();
    std::vector<std::string> args_;
    int languageHandler_ = 0;
};

// For optional scene bindings: a missing label is left alone.
inline void SetText(Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}
inline void SetFormat(Label* label, const std::string& key, std::vector<std::string> args = {}) {
    if (label) label->SetFormat(key, std::move(args));
}

// The clickable area of an object, in local units centred on the object.
class BoxCollider : public Behaviour {
  public:
    Vector2 center;
    Vector2 size{100, 100};
};

class Button : public Behaviour {
  public:
    bool isEnabled = true;
    Color defaultColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    std::vector<std::function<void()>> onClick;

    void SetEnabled(bool enabledState) { isEnabled = enabledState; }
    // The colour the button's widget shows at rest in its current state.
    Color RestingColor() const { return isEnabled ? defaultColor : disabledColor; }
    void OnClick() override;
    void OnPress(bool pressed) override { pressed_ = pressed; }
    bool pressed() const { return pressed_; }

  private:
    bool pressed_ = false;
};

class ProgressBar : public Widget {
  public:
    float value = 0;  // 0 to 1
};

class Slider : public Widget {
  public:
    float value = 0;  // 0 to 1
    Event<float> onChange;
    // Clamps to 0..1 (a value that is not a number counts as 0) and raises onChange when it changes.
    void SetValue(float v);
    // A press or a drag sets the value from where the pointer stands along the bar.
    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;

  private:
    void FollowPointer();
};

class InputField : public Widget {
  public:
    // The text is drawn this part of the field's height high, within this part of its width.
    static constexpr float kTextHeight = 0.45f;
    static constexpr float kTextWidth = 0.92f;
    std::string text;
    std::string placeholder;  // localisation key shown while empty
    int characterLimit = 0;   // 0: no limit, counted in characters (code points)
    bool selected = false;
    // Editing as in a desktop field, in byte offsets of text that always fall between characters: the
    // caret, and the other end of the selection (equal to the caret when nothing is selected).
    size_t caret = 0;
    size_t selectionAnchor = 0;
    Event<const std::string&> onChange;
    Event<const std::string&> onSubmit;
    // Replaces the text as typing would (cut to the limit), puts the caret at its end and raises onChange.
    void SetText(const std::string& value);
    // Types at the caret, over the selection, as much of typed as the limit leaves room for.
    void Insert(const std::string& typed);
    // Backspace and Delete: the selection, or the character before or after the caret.
    void EraseBackward();
    void EraseForward();
    bool HasSelection() const { return caret != selectionAnchor; }
    std::string SelectedText() const;
    void SelectAll();
    // Moves the caret to a byte offset (to the character boundary at or before it); with extend the
    // selection's other end stays where it was.
    void MoveCaret(size_t to, bool extend);
    // The offset of the character boundary before or after at.
    size_t PreviousBoundary(size_t at) const;
    size_t NextBoundary(size_t at) const;
    void OnClick() override { selected = true; }

  private:
    void Replace(size_t from, size_t to, const std::string& with);
};

// Lays out its active children in rows (Grid) or stacks them (Table) when Reposition is called.
class Grid : public Behaviour {
  public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Vertical;
    float cellWidth = 200, cellHeight = 200;
    int maxPerLine = 0;  // 0: one line
    bool repositionNow = false;
    void Reposition();
    // Where the i-th active child stands once laid out, in this object's frame.
    Vector3 CellPosition(int i) const;
    void Update(float) override {
        if (repositionNow) Reposition();
    }
};

class Table : public Grid {};

// A clipped, scrollable area: its children are shown, and reached by input, only inside size, shifted by
// offset (in the view's local units).
class ScrollView : public Widget {
  public:
    Vector2 offset;
    // Where the content lies, unshifted, in the view's local frame, when a list declares it (RecycledList)
    // rather than having every widget below the view measured on each scroll.
    std::optional<Rect> contentExtent;
    void ResetPosition() { offset = {}; }
    // How far the content is drawn from where it lies, in world units.
    Vector2 ContentShift() const;
    // Moves the content by a world-space distance, no further than its active widgets and colliders
    // reach: content that fits inside the view does not move.
    void Scroll(Vector2 worldDelta);
};

// Named bool flags that drive a panel's animation states.
class Animator : public Behaviour {
  public:
    void SetBool(const std::string& flag, bool value) { flags_[flag] = value; }
    bool GetBool(const std::string& flag) const {
        auto it = flags_.find(flag);
        return it != flags_.end() && it->second;
    }
    const std::map<std::string, bool>& flags() const { return flags_; }

  private:
    std::map<std::string, bool> flags_;
};
