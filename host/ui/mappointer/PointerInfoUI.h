// The colour-mask pointer of an interface rect: the click's point in the rect, measured from its
// lower-left corner over its size, picks the mask texel; and the screen point of a rect-local
// position. The rect's size delta is taken as its size (anchors collapsed).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "host/ui/mappointer/MaskSampling.h"
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

class PointerInfoUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "PointerInfoUI";
    static void Register();

    engine::Handle<engine::Texture2D> tex;  // the colour mask laid over the rect (readable)

    // The mask texel under the event's position (through its press camera), or opaque black
    // off the rect's plane. Without tex, or on an object without a rect, the missing-object error.
    engine::Color GetPointerColor(const engine::PointerEventData& eventData) const;
    // The screen point of (pos.x, pos.y, 0) in the rect through cam (the missing-object error
    // without one).
    engine::Vector3 GetMapScreenPos(const engine::Vector2& pos, engine::Camera* cam) const;
    // As PointerInfo's, with the colour at the click's own record.
    void AddColorMaskClickListener(ColorMaskClickCall func);

    // No template fields (the mask comes from the scripts).
    void LoadFields(const nlohmann::json& fields) override;
};
