/*
 * Makes RectTransform, its axis enum and the screen-point helpers available to Lua. Engine calls
 * that fill an output parameter or return a fixed set of corners are wrapped so that scripts get
 * plain results: a list, or a value that may be nil. The reapplyDrivenProperties callback is
 * static, so it is converted and stored for the class and not for one transform.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

using namespace engine::bind;
using engine::Camera;
using engine::RectTransform;
using engine::RectTransformUtility;
using engine::Vector2;
using engine::Vector3;
using toolkit_glue::Maybe;

namespace {

using Reapply = callbacks::engine_RectTransform_ReapplyDrivenProperties;

std::vector<Vector3> LocalCorners(const RectTransform& rect) {
    // Kept in a local so that begin and end belong to the same container; two separate calls could
    // give iterators into two different ones.
    const auto corners = rect.GetLocalCorners();
    return {corners.begin(), corners.end()};
}
// Same copy as LocalCorners, in the order the engine gives the corners.
std::vector<Vector3> WorldCorners(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return {corners.begin(), corners.end()};
}
// Takes no transform because all of them share this callback. It is converted from the engine's
// type to the script's.
Reapply GetReapply() {
    return toolkit_glue::AdaptCallback<Reapply>(RectTransform::reapplyDrivenProperties());
}
// Replaces the shared callback, so a script that sets it displaces the one set before.
void SetReapply(Reapply callback) {
    RectTransform::reapplyDrivenProperties() =
        toolkit_glue::AdaptCallback<RectTransform::ReapplyDrivenProperties>(callback);
}

// The point under the screen point, or nil when the ray misses the rect's plane.
Maybe<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                  const Vector2& screenPoint, Camera* camera) {
    // Filled by the call below and meaningful only when that returns true.
    Vector2 point;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, camera,
                                                                  point)) {
        // An empty result keeps a miss apart from a real hit at (0, 0), which is returned as a
        // point.
        return {};
    }
    return {point};
}
// The world-space counterpart: the same hit test and nil on a miss, but the point has three
// components.
Maybe<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                  const Vector2& screenPoint, Camera* camera) {
    Vector3 point;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screenPoint, camera,
                                                                  point)) {
        return {};
    }
    return {point};
}
// The form without a camera; it passes a null camera to the full method.
bool ContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint) {
    return RectTransformUtility::RectangleContainsScreenPoint(rect, screenPoint, nullptr);
}

}  // namespace

// GetLocalCorners and GetWorldCorners return lists here instead of filling one the script
// supplies. The rect property has no setter; scripts change the rectangle through anchors,
// offsets, sizeDelta or SetSizeWithCurrentAnchors.
void engine_RectTransformWrap::Register(engine::LuaState& state) {
    Class<RectTransform, engine::Transform>(state, "RectTransform")
        .Function<Fn<&RectTransform::SetSizeWithCurrentAnchors>>("SetSizeWithCurrentAnchors")
        .Function<SelfFn<&LocalCorners>>("GetLocalCorners")
        .Function<SelfFn<&WorldCorners>>("GetWorldCorners")
        .Eq()
        .ToString()
        .CallbackConstructor<Reapply>("ReapplyDrivenProperties")
        .Property<&RectTransform::anchorMin, &RectTransform::set_anchorMin>("anchorMin")
        .Property<&RectTransform::anchorMax, &RectTransform::set_anchorMax>("anchorMax")
        .Property<&RectTransform::pivot, &RectTransform::set_pivot>("pivot")
        .Property<&RectTransform::sizeDelta, &RectTransform::set_sizeDelta>("sizeDelta")
        .Property<&RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition>(
            "anchoredPosition")
        .Property<&RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D>(
            "anchoredPosition3D")
        .Property<&RectTransform::offsetMin, &RectTransform::set_offsetMin>("offsetMin")
        .Property<&RectTransform::offsetMax, &RectTransform::set_offsetMax>("offsetMax")
        .Property<&RectTransform::rect>("rect")
        .Property<&GetReapply, &SetReapply>("reapplyDrivenProperties")
        .End();
}

void engine_RectTransform_AxisWrap::Register(engine::LuaState& state) {
    using Axis = RectTransform::Axis;
    Enum<Axis>(state, "Axis")
        .Value<Axis::Horizontal>("Horizontal")
        .Value<Axis::Vertical>("Vertical")
        .End();
}

// The local functions are bound with Fn and not SelfFn, because this table has no instance and the
// rect is an ordinary first argument. RectangleContainsScreenPoint accepts a rect and a point, or
// those two and a camera.
void engine_RectTransformUtilityWrap::Register(engine::LuaState& state) {
    StaticLib(state, "RectTransformUtility")
        .Function<Fn<&RectTransformUtility::ScreenPointToRay>>("ScreenPointToRay")
        .Function<Fn<&ScreenPointToLocalPointInRectangle>>("ScreenPointToLocalPointInRectangle")
        .Function<Fn<&ScreenPointToWorldPointInRectangle>>("ScreenPointToWorldPointInRectangle")
        .Function<Fn<&ContainsScreenPoint>,
                  Fn<&RectTransformUtility::RectangleContainsScreenPoint>>(
            "RectangleContainsScreenPoint")
        .Function<Fn<&RectTransformUtility::WorldToScreenPoint>>("WorldToScreenPoint")
        .End();
}
