/*
 * Turns the changing distance between two touches into a scale for a list of rects. Update
 * remembers the last distance and passes the difference to ZoomFunc, while pinching tells whether
 * that remembered distance belongs to the present gesture. The rects and limits are read by
 * LoadFields.
 */
#include "host/ui/input/PinchZoom.h"

#include "host/ui/input/InputDetail.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/device/Input.h"

using engine::Input;

void PinchZoom::Register() {
    engine::ComponentRegistry::Register<PinchZoom>(kTypeName);
}

void PinchZoom::Update() {
    if (Input::touchCount() < 2) {
        // Lifting one of two fingers ends the pinch, but processing stays true until the last
        // finger is gone.
        if (Input::touchCount() == 0) {
            processing = false;
        }
        pinching = false;
        return;
    }
    processing = true;
    const float d =
        engine::Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    // The first frame of a pinch has nothing to compare with, so it just records the distance.
    // With 200 and then 250 pixels, the second frame calls ZoomFunc(50).
    if (pinching) {
        ZoomFunc(d - lastDistance);
        lastDistance = d;
    } else {
        lastDistance = d;
        pinching = true;
    }
}

void PinchZoom::ZoomFunc(float delta) {
    if (!rectTransforms || rectTransforms->empty()) {
        return;
    }
    delta *= 0.001f;
    for (const auto& rect : *rectTransforms) {
        // Rects earlier in the list have already been scaled when this throws.
        if (!engine::Object::IsAlive(rect.get())) {
            throw engine::NullReferenceError();
        }
        const engine::Vector3 scale = rect->localScale();
        // A delta of 50 has become 0.05 here: a scale of 1 with limits 0.5 and 1.02 ends at 1.02.
        rect->set_localScale({engine::Mathf::Clamp(scale.x + delta, min, max),
                              engine::Mathf::Clamp(scale.y + delta, min, max), 1.0f});
    }
}

void PinchZoom::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "max", max);
    input_detail::ReadFloat(fields, "min", min);
    if (!fields.is_object()) {
        return;
    }
    if (auto it = fields.find("rectTransforms"); it != fields.end()) {
        if (it->is_null()) {
            // An explicit null drops the list, whereas an absent key keeps the current one.
            rectTransforms.reset();
            return;
        }
        if (!it->is_array()) {
            throw engine::ArgumentError("field \"rectTransforms\" must be an array of references");
        }
        // The list is built aside, so a bad entry throws before the current rects are replaced;
        // max and min have been read by then.
        auto list = std::make_shared<std::vector<std::shared_ptr<engine::RectTransform>>>();
        for (const auto& entry : *it) {
            if (!entry.is_object() || !entry.contains("instanceID")) {
                throw engine::ArgumentError(
                    "field \"rectTransforms\" must be an array of references");
            }
            auto* rect = engine::ReferencedObject<engine::RectTransform>(entry);
            // A reference that resolves to nothing keeps its place as a null entry, which ZoomFunc
            // later reports as an error.
            list->push_back(rect != nullptr ? engine::HandleOf(rect).shared() : nullptr);
        }
        rectTransforms = std::move(list);
    }
}

nlohmann::json PinchZoom::SaveFields() const {
    nlohmann::json list = nlohmann::json::array();
    if (rectTransforms) {
        for (const auto& rect : *rectTransforms) {
            // Dead and null entries are left out, and a missing list is saved as an empty array.
            if (engine::Object::IsAlive(rect.get())) {
                list.push_back({{"instanceID", rect->GetInstanceID()}});
            }
        }
    }
    return {{"max", max}, {"min", min}, {"rectTransforms", list}};
}
