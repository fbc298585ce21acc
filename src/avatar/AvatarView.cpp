/*
 * Builds the object tree of an avatar figure: a view object with the model, and under it one child
 * with a picture widget per part. BuildAvatarView creates and places the view object, then hands
 * it to AddAvatarLayers, which also works on an object that already exists. The model is returned
 * with its layers complete, so callers can hold on to a layer from then on.
 */
#include "avatar/AvatarView.h"

#include "avatar/TextureManager.h"
#include "engine/SceneManager.h"
#include "engine/Widgets.h"

namespace AvatarView {

std::string LayerName(AvatarContentType type) {
    switch (type) {
        case AvatarContentType::HAIR:
            return "Hair";
        case AvatarContentType::EYEBROW:
            return "Eyebrow";
        case AvatarContentType::NOSE:
            return "Nose";
        case AvatarContentType::BEARD:
            return "Beard";
        case AvatarContentType::LIPS:
            return "Lips";
        case AvatarContentType::SHIRT:
            return "Shirt";
        case AvatarContentType::HAT:
            return "Hat";
        case AvatarContentType::GLASSES:
            return "Glasses";
        case AvatarContentType::BODY:
            return "Body";
        case AvatarContentType::PUPIL:
            return "Pupil";
        case AvatarContentType::EYE:
            return "Eye";
    }
    // Reached only by a value outside the enumerators above; the number keeps such a layer's name
    // distinct, as in "Layer42".
    return "Layer" + std::to_string(static_cast<int>(type));
}

}  // namespace AvatarView

AvatarModel& AddAvatarLayers(SceneObject& view, float size, int depth) {
    if (!Controller::TextureManager::Instance())
        SceneManager::Root().AddChild("TextureManager").AddComponent<Controller::TextureManager>();
    auto& model = view.AddComponent<AvatarModel>();
    // The order matters twice: AddLayer puts each layer on top of the earlier ones, and since all
    // widgets share one depth, the order of the children decides what covers what. BODY therefore
    // comes first and HAT last.
    for (AvatarContentType type : AvatarView::kLayerOrder) {
        SceneObject& layer = view.AddChild(AvatarView::LayerName(type));
        auto& widget = layer.AddComponent<TextureWidget>();
        widget.size = {size, size};
        widget.depth = depth;
        model.AddLayer(type, widget);
    }
    return model;
}

AvatarModel& BuildAvatarView(SceneObject& parent, const std::string& name, Vector2 at, float size,
                             int depth) {
    SceneObject& view = parent.AddChild(name);
    view.transform.localPosition = at;
    return AddAvatarLayers(view, size, depth);
}
