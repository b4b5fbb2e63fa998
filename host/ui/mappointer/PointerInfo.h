// The colour-mask pointer of a 3D map surface: a physics ray from the map camera through the
// pointer meets the surface's collider, whose texture coordinate picks the mask texel; and the
// screen point of a mask pixel, for markers. The surface spans 10 units in local x and z around
// its origin, the mask's u growing towards -x and v towards -z.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "host/ui/mappointer/MaskSampling.h"
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/lua/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

class PointerInfo : public engine::Component {
public:
    static constexpr const char* kTypeName = "PointerInfo";
    static void Register();

    engine::Handle<engine::Texture2D> tex;  // the colour mask (readable)
    engine::LayerMask layer{-1};            // layers the pointer ray may hit
    engine::Handle<engine::Camera> cam;     // the map's camera

    // The mask texel under the current pointer, or opaque black when the ray hits nothing.
    // Without cam (or, on a hit, without tex) the missing-object error.
    engine::Color GetPointerColor() const;
    // The screen point of a position in mask pixels. Without cam the missing-object error.
    engine::Vector3 GetMapScreenPos(const engine::Vector2& pos) const;
    // Replaces the pointer relay's click callback by one that calls func with the colour under
    // the pointer and the click's record; without a relay it logs and attaches nothing.
    void AddColorMaskClickListener(ColorMaskClickCall func);

    // {"layer": int32, "cam": reference to a camera}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
