// The model's raycaster: which drawables of the model on its object a ray meets, nearest first.
// A drawable is hit where the ray, taken into the drawable's local space, enters its mesh bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace middleware::model2d {

class DrawableRenderer;

struct Model2DRaycastHit {
    engine::Handle<DrawableRenderer> drawable;  // empty in an unused slot
    float distance = 0.0f;                      // world units from the ray's origin
    engine::Vector3 point;
};

class Model2DRaycaster : public engine::Component {
public:
    static constexpr const char* kTypeName = "Model2DRaycaster";

    // Fills at most hits.size() slots with the active drawables hit within maxDistance, nearest
    // first (ties in tree order), and returns the count; slots past it are left as they were.
    // Without a model on the object nothing is hit.
    int32_t Raycast(const engine::Ray& ray, std::vector<Model2DRaycastHit>& hits,
                    float maxDistance = 10000.0f) const;
};

}  // namespace middleware::model2d
