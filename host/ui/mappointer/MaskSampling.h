// What both map pointers share (private to host/ui/mappointer): the mask texel under texture
// coordinates or rect fractions, read with the texture's wrap mode, and the click listener that
// answers with the colour under the click.
#pragma once

#include <functional>
#include <memory>

#include "host/ui/PointerCallbacks.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/EventData.h"

// The click's colour and event record, as the scripts' colour-mask listeners take them.
using ColorMaskClickCall = callbacks::System_Action_engine_Color_engine_PointerEventData;

namespace map_pointer {

// Opaque black: what a pointer that hits nothing reads.
inline const engine::Color kNothing{0.0f, 0.0f, 0.0f, 1.0f};

// The mask texel at column trunc(fx * width), row trunc(fy * height); NaN reads column or row 0
// and the wrap mode decides where columns past the edge land.
engine::Color TexelAt(const engine::Texture2D& mask, float fx, float fy);

// Replaces the click callback of `owner`'s pointer relay by one that calls `func` with
// colourAt(eventData) and the event record, while `owner` lives. Without a relay it logs the
// error text and attaches nothing.
void AttachColorMaskClick(
    engine::Component& owner, ColorMaskClickCall func,
    std::function<engine::Color(const engine::PointerEventData&)> colourAt);

}  // namespace map_pointer
