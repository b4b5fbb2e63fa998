/*
 * Drives the alpha of a group of sprites from one number. Init fills two parallel lists, renderer
 * handles and colours, which UpdateAlpha walks by the same index.
 */
#include "host/ui/mappointer/FMultiSpriteRenderCtrl.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

void FMultiSpriteRenderCtrl::Register() {
    engine::ComponentRegistry::Register<FMultiSpriteRenderCtrl>(kTypeName);
}

void FMultiSpriteRenderCtrl::Init() {
    _srlist.clear();
    _defaultSrColors.clear();
    engine::SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    for (engine::SpriteRenderer* renderer : object->GetComponentsInChildren<engine::SpriteRenderer>()) {
        _srlist.push_back(engine::HandleOf(renderer));
        _defaultSrColors.push_back(renderer->color());
    }
}

void FMultiSpriteRenderCtrl::UpdateAlpha() {
    if (alpha == _preAlpha) {
        return;
    }
    const float factor = std::clamp(alpha, 0.0f, 1.0f);
    for (size_t i = 0; i < _srlist.size() && i < _defaultSrColors.size(); ++i) {
        if (engine::SpriteRenderer* renderer = _srlist[i].get()) {
            engine::Color colour = _defaultSrColors[i];
            // The factor applies to the captured alpha, not the current one, so fades do not
            // compound: captured 0.8 at factor 0.5 gives 0.4, and factor 1 brings back 0.8.
            colour.a *= factor;
            renderer->set_color(colour);
        }
    }
    // The unclamped value is stored, so an alpha of 1.5 also compares equal on the next frame and
    // is not applied again.
    _preAlpha = alpha;
}

void FMultiSpriteRenderCtrl::LoadFields(const nlohmann::json& fields) {
    if (widget_fields::CheckObject(fields, kTypeName)) {
        widget_fields::Read(fields, "alpha", alpha);
    }
}

nlohmann::json FMultiSpriteRenderCtrl::SaveFields() const {
    return {{"alpha", alpha}};
}
