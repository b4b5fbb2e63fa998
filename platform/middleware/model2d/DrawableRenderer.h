// The renderer of one drawable of a model: it carries the bounds of its mesh in the local space
// of its object (the stand-in draws nothing). The drawable's name is its object's name.
#pragma once

#include <string>

#include "platform/core/Bounds.h"
#include "platform/render/Renderer.h"

namespace middleware::model2d {

class DrawableRenderer : public engine::Renderer {
public:
    static constexpr const char* kTypeName = "DrawableRenderer";

    // Local to the drawable's object.
    engine::Bounds meshBounds;

    std::string drawableName() const;
    // The world box around the mesh bounds under the object's transform.
    engine::Bounds bounds() const override { return WorldBoundsOf(meshBounds); }

    // The renderer's own fields, and: bounds {"center": [x, y, z], "size": [x, y, z]} (finite numbers, size not
    // negative), optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace middleware::model2d
