/*
 * Supplies the two steps both pointers share: picking a texel from a pair of fractions, and
 * hooking a colour callback to the click relay. The caller passes in how the colour is found, so
 * the hook does not depend on the kind of surface.
 */
#include "host/ui/mappointer/MaskSampling.h"

#include "host/ui/EventTriggerListener.h"
#include "host/ui/mappointer/MapPointerTexts.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"

namespace map_pointer {

engine::Color TexelAt(const engine::Texture2D& mask, float fx, float fy) {
    // On a mask 256 wide, fx 0.5 gives column 128 and fx 1 gives 256, one past the last column,
    // which is left to the wrap mode.
    const int32_t column =
        engine::Mathf::ToIntSaturated(fx * static_cast<float>(mask.width()));
    const int32_t row = engine::Mathf::ToIntSaturated(fy * static_cast<float>(mask.height()));
    return mask.GetPixel(column, row);
}

void AttachColorMaskClick(
    engine::Component& owner, ColorMaskClickCall func,
    std::function<engine::Color(const engine::PointerEventData&)> colourAt) {
    auto* listener = owner.GetComponent<EventTriggerListener>();
    if (listener == nullptr) {
        engine::Log::Error(map_pointer_texts::kNoPointerListener);
        return;
    }
    // The relay may outlive the pointer component: the handle tells when it is gone.
    engine::Handle<engine::Component> self = engine::HandleOf(&owner);
    listener->AddPointClickFunc(EventTriggerListener_PointerCall::FromFunctor(
        [self, func = std::move(func), colourAt = std::move(colourAt)](
            std::shared_ptr<engine::SceneObject>,
            std::shared_ptr<engine::PointerEventData> eventData) {
            // The owner must be tested before colourAt runs, because the functions the pointers
            // pass in hold a plain pointer to it.
            if (!self || !eventData || func.empty()) {
                return;
            }
            func.Invoke(colourAt(*eventData), eventData);
        },
        &owner));
}

}  // namespace map_pointer
