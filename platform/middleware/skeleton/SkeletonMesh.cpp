/*
 * Turns the posed slots into one vertex and index list in a single pass, opening a new sub-mesh
 * whenever the material changes. The returned materials and the sub-meshes grow together, so index
 * i in one belongs to index i in the other.
 */
#include "platform/middleware/skeleton/SkeletonMesh.h"

#include "platform/middleware/skeleton/MaterialOverrideMap.h"
#include "platform/middleware/skeleton/Skeleton.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"

namespace middleware::skeleton {

std::vector<engine::Material*> BuildSkeletonMesh(const Skeleton& skeleton,
                                                 const SkeletonDataAsset& asset,
                                                 const MaterialOverrideMap* overrides,
                                                 engine::Mesh& mesh) {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector4> uvs;
    std::vector<int32_t> triangles;
    std::vector<engine::Material*> materials;
    std::vector<engine::SubMeshDescriptor> subMeshes;
    for (const Slot& slot : skeleton.slots()) {
        if (slot.attachment == nullptr) {
            continue;
        }
        engine::Material* material = asset.FindMaterial(slot.attachment->material);
        if (overrides != nullptr && material != nullptr) {
            material = overrides->Resolve(material);
        }
        // Only neighbouring slots are merged, which keeps the draw order: materials A, A, B, A
        // give three sub-meshes starting at indices 0, 12 and 18. A null material forms a run like
        // any other.
        if (materials.empty() || materials.back() != material) {
            materials.push_back(material);
            subMeshes.emplace_back(static_cast<int32_t>(triangles.size()), 0);
        }
        const Bone& bone = *slot.bone;
        const float hw = slot.attachment->width * 0.5f;
        const float hh = slot.attachment->height * 0.5f;
        const int32_t first = static_cast<int32_t>(vertices.size());
        // Corners lie around the bone's origin: width 2 and height 4 give x of -1 or 1 and y of -2
        // or 2.
        const float corners[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0];
            const float y = corners[i][1];
            vertices.emplace_back(bone.a() * x + bone.b() * y + bone.worldX(),
                                  bone.c() * x + bone.d() * y + bone.worldY(), 0.0f);
            uvs.emplace_back(uv[i][0], uv[i][1], 0.0f, 0.0f);
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad has `first`
        // 4 and gets 4, 5, 6, 6, 7, 4.
        for (int32_t index : {0, 1, 2, 2, 3, 0}) {
            triangles.push_back(first + index);
        }
        subMeshes.back().indexCount += 6;
    }
    mesh.Clear();
    mesh.set_vertices(vertices);
    mesh.SetUVs(0, uvs);
    mesh.set_triangles(triangles);
    // With no attachment shown, the mesh stays cleared and the returned list is empty.
    if (!subMeshes.empty()) {
        mesh.set_subMeshCount(static_cast<int>(subMeshes.size()));
        for (size_t i = 0; i < subMeshes.size(); ++i) {
            mesh.SetSubMesh(static_cast<int>(i), subMeshes[i]);
        }
    }
    mesh.RecalculateBounds();
    return materials;
}

}  // namespace middleware::skeleton
