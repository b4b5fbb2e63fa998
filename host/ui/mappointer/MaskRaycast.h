// The map's physics raycaster limited to a sprite mask's screen area: the ordinary hits, in
// their order, filtered by the mask interaction (0 all, 1 inside only, 2 outside only), where
// objects of the ignore list always pass. Inside: minimum <= coordinate < minimum + size.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/sprites/SpriteRenderer.h"
#include "platform/ui/PhysicsRaycaster.h"

class MaskRaycast : public engine::PhysicsRaycaster {
public:
    static constexpr const char* kTypeName = "MaskRaycast";
    static void Register();

    enum class SpriteMaskInteraction : int32_t { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

    engine::Handle<engine::SpriteMask> mask;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    std::vector<engine::Handle<engine::SceneObject>> ignoreList;

    // Without a mask the missing-object error (the event system logs it).
    void Raycast(const engine::PointerEventData& eventData,
                 std::vector<engine::RaycastResult>& results) override;

    // The raycaster's fields plus "mask" (a reference), "maskInteraction" (0..2) and
    // "ignoreList" (references to objects).
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
