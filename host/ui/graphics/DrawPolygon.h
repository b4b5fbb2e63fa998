// Lets the scripts set the vertices and triangles of a world mesh: the mesh of the mesh filter
// on its object, taken at wake. The old triangles go first, so new vertices never leave them
// pointing past the end; new triangles the mesh refuses leave it with no triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

class DrawPolygon : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrawPolygon";
    static void Register();

    engine::Handle<engine::Mesh> mesh;

    void Awake() override;
    // Without a mesh the missing-object error; a triangle list the mesh refuses (an index
    // outside the vertices, a count not divisible by 3) raises ArgumentError.
    void draw(const std::vector<engine::Vector3>& vertices, const std::vector<int32_t>& triangles);
};
