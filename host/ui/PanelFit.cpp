/*
 * Gives a component's rect its parent's size, first switching off the object's aspect-ratio fitter
 * so that it no longer sizes the same rect.
 */
#include "host/ui/PanelFit.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/RectTransform.h"

namespace panel_fit {

void FillParent(engine::Component& adapter) {
    engine::SceneObject* object = adapter.sceneObject();
    if (object == nullptr) {
        return;
    }
    if (auto* fitter = object->GetComponent<engine::AspectRatioFitter>()) {
        fitter->set_enabled(false);
    }
    if (auto* rect = dynamic_cast<engine::RectTransform*>(object->transform())) {
        rect->set_anchorMin(engine::Vector2::zero);
        rect->set_anchorMax(engine::Vector2::one);
        // Once the anchors span the parent, a zero size delta means exactly its size.
        rect->set_sizeDelta(engine::Vector2::zero);
    }
}

}  // namespace panel_fit
