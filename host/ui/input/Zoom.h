// Pinch scaling of a scroll view's content (the component sits on the content): during a pinch
// the parent's scroll rect is disabled and snapped to the edge where the content leaves a gap in
// the viewport; the scale adds a thousandth of the distance change, clamped, with z taking the
// clamped y. Main thread only.
#pragma once

#include <array>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

class Zoom : public engine::Component {
public:
    static constexpr const char* kTypeName = "Zoom";

    static void Register();

    float maxZoom = 1.0f;
    float minZoom = 1.0f;
    bool pinching = false;
    float lastDistance = 0.0f;
    engine::Handle<engine::RectTransform> rtf;
    engine::Handle<engine::RectTransform> parentRtf;  // the viewport
    engine::Handle<engine::ScrollRect> scrollRect;    // the parent's, or none

    // A distance change in pixels. Without its own or the parent's rect: the missing-object error.
    void SetScale(float delta);

    void Start() override;
    void Update() override;

    // {"maxZoom", "minZoom": numbers}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // The normalised position that snaps the gap away, from the corners before the change; none
    // when the content leaves no gap.
    static std::optional<engine::Vector2> SnapPosition(
        const std::array<engine::Vector3, 4>& content, const std::array<engine::Vector3, 4>& view,
        engine::Vector2 current);
};
