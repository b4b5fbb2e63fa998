/*
 * Draws a mesh in place of the image's usual shape, stretched to the element's rect. The setters
 * mark the graphic for rebuilding, and OnPopulateMesh then turns the mesh's vertices, UVs and
 * triangles into interface geometry. mRawSpriteSize links the two halves: it is the extent of mesh
 * space that fills the rect, and it also gives the native size.
 */
#include "host/ui/graphics/MeshImage.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexHelper.h"

void MeshImage::Register() {
    engine::ComponentRegistry::Register<MeshImage>(kTypeName);
}

void MeshImage::set_mesh(engine::Handle<engine::Mesh> mesh) {
    // Handles that compare equal but differ in whether their mesh is alive count as a change, so
    // the graphic is rebuilt.
    if (mesh == mMesh && mesh.alive() == mMesh.alive()) {
        return;
    }
    mMesh = std::move(mesh);
    SetVerticesDirty();
}

void MeshImage::set_rawSpriteSize(const engine::Vector2& size) {
    // Setting the same size again returns here, so it does not undo a size given to the rect in
    // the meantime.
    if (size == mRawSpriteSize) {
        return;
    }
    mRawSpriteSize = size;
    SetNativeSize();
}

void MeshImage::SetNativeSize() {
    engine::RectTransform* rect = rectTransform();
    if (mesh() == nullptr || rect == nullptr) {
        return;
    }
    const float perUnit = pixelsPerUnit();
    // The anchors are brought together first, so that sizeDelta is the full size and not an
    // addition to a stretched one. A raw width of 200 at 2 pixels per unit gives 100.
    rect->set_anchorMax(rect->anchorMin());
    rect->set_sizeDelta({mRawSpriteSize.x / perUnit, mRawSpriteSize.y / perUnit});
    SetAllDirty();
}

void MeshImage::OnPopulateMesh(engine::VertexHelper& vh) {
    const engine::Mesh* drawn = mesh();
    const engine::RectTransform* rect = rectTransform();
    // If the mesh, the sprite or the rect is missing, the ordinary image drawing takes over.
    if (drawn == nullptr || activeSprite() == nullptr || rect == nullptr) {
        Image::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    const engine::Vector2 pivot = rect->pivot();
    const engine::Rect area = GetPixelAdjustedRect();
    // Each zero component of the extent comes from the bounds (at least 1, so never zero).
    const engine::Vector3 extent = drawn->bounds().size();
    // The value filled in is kept and saved: an extent of 99 gives 100, which then also scales a
    // mesh set later, until another size is set.
    if (mRawSpriteSize.x == 0.0f) {
        mRawSpriteSize.x = extent.x + 1.0f;
    }
    if (mRawSpriteSize.y == 0.0f) {
        mRawSpriteSize.y = extent.y + 1.0f;
    }
    const engine::Vector2 s = mRawSpriteSize;
    const engine::Color32 colour(color());
    const std::vector<engine::Vector3>& vertices = drawn->vertices();
    const std::vector<engine::Vector4>& uvs = drawn->GetUVs(0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const engine::Vector3& v = vertices[i];
        // A vertex beyond the end of the UV list gets zero coordinates, so a mesh with few or no
        // UVs can still be drawn.
        const engine::Vector4 t = i < uvs.size() ? uvs[i] : engine::Vector4();
        // Moves the pivot to the origin, then scales by rect size over raw size. With pivot 0.5,
        // raw width 100, rect width 200 and no offset, x 75 becomes (75 - 50) x 200 / 100 = 50.
        // Depth is flattened to 0.
        const engine::Vector3 at((v.x + delta_offset_x - pivot.x * s.x) * area.width / s.x,
                                 (v.y + delta_offset_y - pivot.y * s.y) * area.height / s.y, 0.0f);
        vh.AddVert(at, colour, engine::Vector4(t.x, t.y, 0.0f, 0.0f));
    }
    // A triangle of the mesh that names a vertex it no longer holds is left out.
    const std::vector<int32_t>& triangles = drawn->triangles();
    const auto count = static_cast<int32_t>(vertices.size());
    // The bound i + 2 ignores an incomplete last group: seven indices give two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= 0 && a < count && b >= 0 && b < count && c >= 0 && c < count) {
            vh.AddTriangle(a, b, c);
        }
    }
}

void MeshImage::LoadFields(const nlohmann::json& fields) {
    Image::LoadFields(fields);
    // Read straight into the member, not through set_rawSpriteSize, so loading does not resize the
    // rect.
    widget_fields::Read(fields, "rawSpriteSize", mRawSpriteSize);
    widget_fields::Read(fields, "delta_offset_x", delta_offset_x);
    widget_fields::Read(fields, "delta_offset_y", delta_offset_y);
}

nlohmann::json MeshImage::SaveFields() const {
    nlohmann::json fields = Image::SaveFields();
    // The mesh itself is not added to these fields, so a copy made from them needs set_mesh.
    fields["rawSpriteSize"] = widget_fields::Json(mRawSpriteSize);
    fields["delta_offset_x"] = delta_offset_x;
    fields["delta_offset_y"] = delta_offset_y;
    return fields;
}
