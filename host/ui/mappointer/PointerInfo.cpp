/*
 * Links a 3D map surface with its colour mask in both directions: from the pointer through a
 * physics ray to a texel, and from a mask pixel through the surface's transform to a screen point.
 * Both directions go through cam and tex, and the click listener reuses the first.
 */
#include "host/ui/mappointer/PointerInfo.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/physics/Physics.h"

namespace {

// Gives the object behind a handle as a reference, or throws an error naming the field, so callers
// need no null checks of their own.
template <class T>
T& Assigned(const engine::Handle<T>& handle, const char* variable) {
    T* object = handle.get();
    if (object == nullptr) {
        throw engine::MissingReferenceError::Unassigned(variable, PointerInfo::kTypeName);
    }
    return *object;
}

}  // namespace

void PointerInfo::Register() {
    engine::ComponentRegistry::Register<PointerInfo>(kTypeName);
}

engine::Color PointerInfo::GetPointerColor() const {
    engine::Camera& camera = Assigned(cam, "cam");
    const engine::Vector2 pointer = engine::Input::pointerPosition();
    const engine::Ray ray = camera.ScreenPointToRay(engine::Vector3(pointer.x, pointer.y));
    engine::RaycastHit hit;
    // The layer value is a bit mask; its default of -1 has all bits set and so excludes no layer.
    if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, layer.value)) {
        return map_pointer::kNothing;
    }
    return map_pointer::TexelAt(Assigned(tex, "tex"), hit.textureCoord.x, hit.textureCoord.y);
}

engine::Vector3 PointerInfo::GetMapScreenPos(const engine::Vector2& pos) const {
    engine::Camera& camera = Assigned(cam, "cam");
    // The texture serves here for its size alone, yet an unassigned one is an error just as a
    // missing camera is.
    const engine::Texture2D& mask = Assigned(tex, "tex");
    // On a mask 200 wide, x = 50 gives (0.25 - 0.5) * -10 = 2.5, x = 0 gives 5 and x = 200 gives
    // -5.
    const engine::Vector3 local((pos.x / static_cast<float>(mask.width()) - 0.5f) * -10.0f, 0.0f,
                                (pos.y / static_cast<float>(mask.height()) - 0.5f) * -10.0f);
    return camera.WorldToScreenPoint(transform()->TransformPoint(local));
}

void PointerInfo::AddColorMaskClickListener(ColorMaskClickCall func) {
    // The event record is not used for the colour: it is read at the pointer's position at the
    // moment the callback runs.
    map_pointer::AttachColorMaskClick(*this, std::move(func),
                                      [this](const engine::PointerEventData&) {
                                          return GetPointerColor();
                                      });
}

void PointerInfo::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    // The mask texture is neither loaded nor saved here, so it has to be assigned before a colour
    // is asked for.
    widget_fields::Read(fields, "layer", layer.value);
    widget_fields::Read(fields, "cam", cam);
}

nlohmann::json PointerInfo::SaveFields() const {
    return {{"layer", layer.value}, {"cam", widget_fields::Json(cam.get())}};
}
