#pragma once
#include <array>
#include <string>

#include "avatar/AvatarModel.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

// Avatar views built in code: an object holding an AvatarModel with one layer object per part, stacked
// bottom to top in kLayerOrder. All layer pictures share one square canvas, so the layers line up when
// drawn at the same size and place.
namespace AvatarView {

inline constexpr std::array<AvatarContentType, 11> kLayerOrder = {
    AvatarContentType::BODY, AvatarContentType::SHIRT,   AvatarContentType::EYE,  AvatarContentType::PUPIL,
    AvatarContentType::NOSE, AvatarContentType::BEARD,   AvatarContentType::LIPS, AvatarContentType::EYEBROW,
    AvatarContentType::HAIR, AvatarContentType::GLASSES, AvatarContentType::HAT,
};

// The layer object's name for a part ("Hair", "Eyebrow", ...).
std::string LayerName(AvatarContentType type);

}  // namespace AvatarView

// Makes an object an avatar view: its AvatarModel and one layer child per part, size units square, all at
// depth (screen files build it as the kind "avatar"). Also puts a TextureManager in the scene if it has none.
AvatarModel& AddAvatarLayers(SceneObject& view, float size, int depth);

// Adds an avatar view named name under parent, centred at `at` (parent's units), size units square. Every
// layer draws at depth; tree order stacks them. Also puts a TextureManager in the scene if it has none.
AvatarModel& BuildAvatarView(SceneObject& parent, const std::string& name, Vector2 at, float size,
                             int depth = 0);
