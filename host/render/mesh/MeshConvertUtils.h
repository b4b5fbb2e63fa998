// The compressed vertex stream: every vertex of a NativeMesh packed into six 32-bit words plus
// one scale pair (S for positions, T for both texture-coordinate sets), written planar by one
// single job. The hot-update module decodes it on the GPU; docs/render.md gives the bits.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "host/render/mesh/NativeMesh.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

class MeshConvertUtils {
public:
    // The single job: N = the length of nativeMesh.vertices; outScale[0] = (S, T), then vertex
    // i's words at i, N + i, ..., 5N + i, in index order.
    struct CompressMeshJob {
        NativeMesh nativeMesh;
        engine::NativeArray<uint32_t> outPutValue;
        engine::NativeArray<glm::vec2> outScale;

        void Execute() const;
        // (0, 0) for no vertices; else the largest absolute position component and the largest
        // absolute component of both texture-coordinate sets.
        glm::vec2 GetVertexUVGlobalScale(int32_t vertexCount) const;
        void Compress(int32_t index, int32_t vertexCount, float vertexScale, float uvScale) const;
    };

    // Packs the mesh into outPutValue (at least 6 x N words) on one worker and blocks until
    // done; scale receives (S, T). Raises ArgumentError, before anything is scheduled, when
    // vertices, uvs0, uvs1, normals or tangents is missing or shorter than vertices, or the
    // output is too short.
    static void CompressMesh(const NativeMesh& nativeMesh,
                             engine::NativeArray<uint32_t> outPutValue, glm::vec2& scale);
};

}  // namespace KVRS::Rendering
