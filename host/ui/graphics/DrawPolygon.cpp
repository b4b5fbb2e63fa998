/*
 * Replaces the geometry of an existing mesh with vertices and triangles given by scripts. Awake
 * looks the mesh up once, and each draw call writes into it.
 */
#include "host/ui/graphics/DrawPolygon.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/render/MeshFilter.h"

void DrawPolygon::Register() {
    engine::ComponentRegistry::Register<DrawPolygon>(kTypeName);
}

void DrawPolygon::Awake() {
    // Without a mesh filter the handle is left alone, so draw raises its error unless `mesh` is
    // set directly.
    if (const auto* filter = GetComponent<engine::MeshFilter>()) {
        mesh = engine::HandleOf(filter->mesh());
    }
}

void DrawPolygon::draw(const std::vector<engine::Vector3>& vertices,
                       const std::vector<int32_t>& triangles) {
    engine::Mesh* target = mesh.get();
    if (target == nullptr) {
        throw engine::MissingReferenceError::Unassigned("mesh", kTypeName);
    }
    target->set_triangles({});
    target->set_vertices(vertices);
    target->set_triangles(triangles);
}
