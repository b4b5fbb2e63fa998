/*
 * Filters the hits of the base physics raycast by a rectangle on the screen. Raycast collects the
 * base's hits, projects the mask's bounds through the event camera and appends those that pass to
 * the caller's list. The rectangle is worked out anew on each call, so a moved mask or camera
 * needs no refresh. Loading and saving extend the base raycaster's fields.
 */
#include "host/ui/mappointer/MaskRaycast.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/render/Camera.h"

void MaskRaycast::Register() {
    engine::ComponentRegistry::Register<MaskRaycast>(kTypeName);
}

void MaskRaycast::Raycast(const engine::PointerEventData& eventData,
                          std::vector<engine::RaycastResult>& results) {
    // Hits go to a list of their own first, so that entries already in results are neither
    // filtered nor reordered.
    std::vector<engine::RaycastResult> hits;
    PhysicsRaycaster::Raycast(eventData, hits);
    const engine::SpriteMask* shown = mask.get();
    // This test comes before the early return, so an unassigned mask is an error even when nothing
    // was hit or the interaction is None.
    if (shown == nullptr) {
        throw engine::MissingReferenceError::Unassigned("mask", kTypeName);
    }
    engine::Camera* camera = eventCamera();
    if (hits.empty() || camera == nullptr) {
        return;
    }
    const engine::Bounds box = shown->bounds();
    const engine::Vector3 lower = camera->WorldToScreenPoint(box.center - box.extents);
    const engine::Vector3 upper = camera->WorldToScreenPoint(box.center + box.extents);
    const float width = upper.x - lower.x;
    const float height = upper.y - lower.y;
    for (engine::RaycastResult& hit : hits) {
        const engine::SceneObject* object = hit.gameObject.get();
        // The null test on the hit's object matters: without it, a hit with no object would equal
        // an ignore entry whose own object is gone, and would pass.
        const bool ignored =
            object != nullptr &&
            std::any_of(ignoreList.begin(), ignoreList.end(),
                        [object](const auto& entry) { return entry.get() == object; });
        const engine::Vector2 at = hit.screenPosition;
        // The lower bound belongs to the rectangle and the upper one does not: with lower.x 100
        // and width 50, x = 100 is inside and x = 150 is outside.
        const bool inside = lower.x <= at.x && at.x < lower.x + width && lower.y <= at.y &&
                            at.y < lower.y + height;
        const bool passes =
            ignored || maskInteraction == SpriteMaskInteraction::None ||
            (maskInteraction == SpriteMaskInteraction::VisibleInsideMask && inside) ||
            (maskInteraction == SpriteMaskInteraction::VisibleOutsideMask && !inside);
        if (passes) {
            results.push_back(std::move(hit));
        }
    }
}

void MaskRaycast::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    PhysicsRaycaster::LoadFields(fields);
    widget_fields::Read(fields, "mask", mask);
    widget_fields::ReadEnum(fields, "maskInteraction", 3, maskInteraction);
    if (const auto* list = widget_fields::Find(fields, "ignoreList")) {
        if (!list->is_array()) {
            widget_fields::Bad("ignoreList", "must be a list of references");
        }
        // The new list is built aside and moved in at the end, so an exception on one entry leaves
        // the old ignoreList whole. Without the key the list also stays as it was.
        std::vector<engine::Handle<engine::SceneObject>> objects;
        for (const auto& entry : *list) {
            engine::Handle<engine::SceneObject> object;
            // Read looks a value up by field name, so each bare entry is wrapped in an object with
            // one key.
            widget_fields::Read(nlohmann::json{{"ignoreList", entry}}, "ignoreList", object);
            objects.push_back(std::move(object));
        }
        ignoreList = std::move(objects);
    }
}

nlohmann::json MaskRaycast::SaveFields() const {
    nlohmann::json fields = PhysicsRaycaster::SaveFields();
    fields["mask"] = widget_fields::Json(mask.get());
    fields["maskInteraction"] = static_cast<int32_t>(maskInteraction);
    // Starting from an explicit array makes an empty list save as [], the form LoadFields asks
    // for, instead of null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : ignoreList) {
        list.push_back(widget_fields::Json(entry.get()));
    }
    fields["ignoreList"] = std::move(list);
    return fields;
}
