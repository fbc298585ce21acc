#pragma once
#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "net/models/Avatar.h"

class UiScreen;

// An item of the avatar editor: its icon and, while the player neither owns it nor gets it free, a lock.
// A tap tries it on in the editor's current colour, locked or not.
class AvatarItem : public Behaviour {
  public:
    // locked: whether the lock shows (not owned and priced above 0).
    void Set(const std::string& picName, AvatarContentType contentType, bool locked);
    void Lock() { SetShown(_lockGo, true); }
    void Unlock() { SetShown(_lockGo, false); }
    void Select();
    void Deselect() {}
    void OnClick() override { Select(); }

    const std::string& picName() const { return _picName; }
    bool locked() const { return _lockGo && _lockGo->activeSelf(); }

    // Takes its picture "Pic" and its lock marker "LockGo" from its view (templates/AvatarItemObject.json).
    // Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& view);

  private:
    TextureWidget* _pic = nullptr;
    SceneObject* _lockGo = nullptr;
    std::string _picName;
    AvatarContentType _contentType = AvatarContentType::HAIR;
};
