/*
 * Turns a two-finger pinch into a change of the content's local scale. Update compares the
 * distance between the first two touches with the one stored the frame before and hands the
 * difference to SetScale, which switches the scroll rect off, closes edge gaps and then scales.
 * Start has to run first, because SetScale works through the handles it resolves. The scroll rect
 * is switched on again by Update once fewer than two touches remain.
 */
#include "host/ui/input/Zoom.h"

#include <optional>
#include <utility>

#include "host/ui/input/InputDetail.h"
#include "host/ui/input/InputTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/device/Input.h"

using engine::Input;
using engine::Vector2;

void Zoom::Register() {
    engine::ComponentRegistry::Register<Zoom>(kTypeName);
}

void Zoom::Start() {
    rtf = engine::HandleOf(dynamic_cast<engine::RectTransform*>(transform()));
    engine::Transform* parent = transform()->parent();
    parentRtf = engine::HandleOf(dynamic_cast<engine::RectTransform*>(parent));
    scrollRect = {};
    if (parent != nullptr && parent->sceneObject() != nullptr) {
        // The handle was emptied above, so a parent without a scroll rect leaves it empty;
        // pinching then still scales, but nothing is disabled or snapped.
        scrollRect = engine::HandleOf(dynamic_cast<engine::ScrollRect*>(
            parent->sceneObject()->GetComponent(input_texts::kScrollRectType)));
    }
}

void Zoom::Update() {
    if (Input::touchCount() < 2) {
        if (engine::ScrollRect* scroll = scrollRect.get();
            scroll != nullptr && !scroll->enabled()) {
            scroll->set_enabled(true);
        }
        pinching = false;
        return;
    }
    const float d = Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    // The first frame with two touches just stores the distance, so a new pinch never scales by a
    // difference from the previous one. Distances of 200 and then 230 call SetScale(30).
    if (pinching) {
        SetScale(d - lastDistance);
        lastDistance = d;
    } else {
        lastDistance = d;
        pinching = true;
    }
}

// Corners run bottom-left, top-left, top-right, bottom-right; a test holds where the content's
// corner lies inside the viewport's on that side. The first match wins.
std::optional<Vector2> Zoom::SnapPosition(const std::array<engine::Vector3, 4>& c,
                                          const std::array<engine::Vector3, 4>& v,
                                          Vector2 current) {
    const bool left = c[0].x > v[0].x;
    const bool bottom = c[0].y > v[0].y;
    const bool topLeftX = c[1].x > v[1].x;
    const bool top = c[1].y < v[1].y;
    const bool right = c[2].x < v[2].x;
    const bool topRightY = c[2].y < v[2].y;
    const bool bottomRightX = c[3].x < v[3].x;
    const bool bottomRight = c[3].y > v[3].y;
    // Corner rows stand before edge rows because a corner gap also satisfies the rows of its
    // single edges. With gaps at left and bottom the result is (0, 0); an edge row tested first
    // would give (0, current.y) and leave the bottom gap open.
    const std::pair<bool, Vector2> rows[] = {
        {left && bottom, {0.0f, 0.0f}},     {topLeftX && top, {0.0f, 1.0f}},
        {right && topRightY, {1.0f, 1.0f}}, {bottomRightX && bottomRight, {1.0f, 0.0f}},
        {left, {0.0f, current.y}},          {top, {current.x, 1.0f}},
        {right, {1.0f, current.y}},         {bottomRight, {current.x, 0.0f}},
    };
    for (const auto& [holds, position] : rows) {
        if (holds) {
            return position;
        }
    }
    return std::nullopt;
}

void Zoom::SetScale(float delta) {
    // Both rects are resolved before anything changes, so a missing one raises its error with the
    // scroll rect and the scale untouched.
    engine::RectTransform& content = input_detail::Require(rtf);
    const auto contentCorners = content.GetWorldCorners();
    const auto viewCorners = input_detail::Require(parentRtf).GetWorldCorners();
    if (engine::ScrollRect* scroll = scrollRect.get()) {
        if (scroll->enabled()) {
            scroll->set_enabled(false);
        }
        if (const auto snapped =
                SnapPosition(contentCorners, viewCorners, scroll->normalizedPosition())) {
            scroll->set_normalizedPosition(*snapped);
        }
    }
    delta /= 1000.0f;
    const engine::Vector3 scale = content.localScale();
    // A change of 50 pixels adds 0.05: scale 1.2 becomes 1.25 within limits 1 and 1.5, while 1.48
    // stops at 1.5. With both limits at their default of 1 the scale is held at 1.
    const float y = engine::Mathf::Clamp(scale.y + delta, minZoom, maxZoom);
    content.set_localScale({engine::Mathf::Clamp(scale.x + delta, minZoom, maxZoom), y, y});
}

void Zoom::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "maxZoom", maxZoom);
    input_detail::ReadFloat(fields, "minZoom", minZoom);
}

nlohmann::json Zoom::SaveFields() const {
    return {{"maxZoom", maxZoom}, {"minZoom", minZoom}};
}
