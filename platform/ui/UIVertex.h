// One vertex of an interface mesh as graphics and mesh effects build it.
#pragma once

#include "platform/core/Color32.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;
    Vector4 uv2;
    Vector4 uv3;

    // A vertex at the origin, white, facing the viewer, with zero texture coordinates.
    static constexpr UIVertex simpleVert() { return UIVertex{}; }
};

}  // namespace engine
