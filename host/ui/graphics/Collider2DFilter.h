// A hit filter that accepts a touch on an interface element only inside the element's 2D
// collider: the screen point is taken onto the rect's plane through the camera and tested
// against the collider in x and y. Without a live collider (or off the plane) it rejects.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/RaycastFilter.h"
#include "platform/ui/RectTransform.h"

class Collider2DFilter : public engine::Component, public engine::ICanvasRaycastFilter {
public:
    static constexpr const char* kTypeName = "Collider2DFilter";
    static void Register();

    engine::Handle<engine::Collider2D> myCollider;       // its object's, taken at wake
    engine::Handle<engine::RectTransform> rectTransform;  // its object's, taken at wake

    void Awake() override;
    bool IsRaycastLocationValid(const engine::Vector2& screenPoint,
                                engine::Camera* eventCamera) const override;
};
