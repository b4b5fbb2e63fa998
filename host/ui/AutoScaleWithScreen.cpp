/*
 * Multiplies an element's local scale by a canvas-to-reference height ratio in Start, and loads
 * and saves that reference height. LoadFields has to run before Start for a loaded height to
 * count, since nothing reads it afterwards.
 */
#include "host/ui/AutoScaleWithScreen.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void AutoScaleWithScreen::Register() {
    engine::ComponentRegistry::Register<AutoScaleWithScreen>(kTypeName);
}

void AutoScaleWithScreen::Start() {
    const engine::SceneObject* own = sceneObject();
    // The walk begins at the parent, so a Canvas on the element's own object is not considered.
    // The nearest one above decides, even if it has no RectTransform.
    for (const engine::SceneObject* up = own ? own->parent() : nullptr; up; up = up->parent()) {
        if (up->GetComponent<engine::Canvas>() == nullptr) {
            continue;
        }
        const auto* canvasRect = dynamic_cast<const engine::RectTransform*>(up->transform());
        if (canvasRect == nullptr) {
            return;
        }
        // With a reference of 1080, a canvas 1440 high turns a scale of 0.75 into 1.0.
        transform()->set_localScale(transform()->localScale() *
                                    (canvasRect->rect().height / CANVASHEIGHT));
        return;
    }
}

void AutoScaleWithScreen::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    float height = CANVASHEIGHT;
    widget_fields::Read(fields, "CANVASHEIGHT", height);
    // Written as a negation so that NaN is caught too.
    if (!(height > 0.0f)) {
        widget_fields::Bad("CANVASHEIGHT", "must be positive");
    }
    CANVASHEIGHT = height;
}

nlohmann::json AutoScaleWithScreen::SaveFields() const {
    return {{"CANVASHEIGHT", CANVASHEIGHT}};
}
