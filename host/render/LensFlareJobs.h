// The two lens flare jobs of a directional light. The per-frame job projects the light onto the
// screen once per camera and frame and writes the shared record into a one-value cell; the
// instance job, scheduled on the per-frame job's handle, packs one 16-byte instance record per
// flare element: rotated size (words 0, 1), colour (word 2), offset and atlas rectangle (word 3).
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "host/render/LensFlareData.h"
#include "host/render/NativeStrut.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct BuildLensFlarePerFrameJob {
    glm::vec4 viewport;  // x, y, width, height in pixels
    glm::mat4 v;         // view matrix
    glm::mat4 p;         // projection matrix
    FlarePerFrameInData flarePerFrameInData;
    NativeStrut<FlarePerFrameOutData> flarePerFrameOutData;  // written once

    void Execute() const;
};

struct BuildLensFlareInstanceJob {
    NativeStrut<FlarePerFrameOutData> flarePerFrameOutData;  // read
    engine::NativeArray<FlareElementData> flareElementDataArray;
    engine::NativeArray<glm::uvec4> instanceData;  // index i writes only entry i

    // Leaves entry i as it is when i >= meshCount or the light lies behind (screenPoint.z < 0).
    void Execute(int32_t i) const;
};

}  // namespace KVRS::Rendering
