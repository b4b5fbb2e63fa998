// An image that draws an assigned mesh fitted to its rect in place of the sprite's quad: the
// mesh extent `rawSpriteSize` (in mesh units; a zero component is derived from the mesh bounds
// plus 1 and kept) maps onto the rect, after a shift by the delta offsets. Without a mesh or a
// sprite it draws as the ordinary image.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/render/Mesh.h"
#include "platform/ui/Image.h"

class MeshImage : public engine::Image {
public:
    static constexpr const char* kTypeName = "MeshImage";
    static void Register();

    float delta_offset_x = 0.0f;  // shift along x before fitting, in mesh units
    float delta_offset_y = 0.0f;

    engine::Mesh* mesh() const { return mMesh.get(); }
    // Another mesh is stored and the vertices rebuilt; the derived size stays.
    void set_mesh(engine::Handle<engine::Mesh> mesh);
    const engine::Vector2& rawSpriteSize() const { return mRawSpriteSize; }
    // Another size is stored and SetNativeSize runs.
    void set_rawSpriteSize(const engine::Vector2& size);

    // With a mesh: collapses the anchors and sizes the rect to rawSpriteSize over the pixels per
    // unit. Without one it changes nothing.
    void SetNativeSize() override;

    // Image fields plus "rawSpriteSize" [x, y], "delta_offset_x", "delta_offset_y".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Handle<engine::Mesh> mMesh;
    engine::Vector2 mRawSpriteSize;
};
