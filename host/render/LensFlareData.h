// The lens flare records shared with the render pipeline's hot-update half and its shaders:
// fields in the published order with natural alignment (docs/render.md lists the offsets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

#include "platform/core/Color32.h"

namespace KVRS::Rendering {

struct FlareElementData {
    int32_t autoRotate;  // 1: turns with the light's angle on screen; else a base angle of 45
    float offset;        // packed for the range -2 .. 2
    float angle;         // extra rotation, degrees
    glm::vec2 inScale;   // size when the camera looks away from the light
    glm::vec2 outScale;  // size when it looks straight at it
    engine::Color32 color;
    glm::vec4 uvMaxMin;  // atlas corners in units of the whole texture, addressed in eighths
};

struct FlarePerFrameInData {
    int32_t count;  // flare elements
    float farClipPlane;
    glm::vec3 lightDir;  // toward the light, any length
};

struct FlarePerFrameOutData {
    glm::vec4 lightDir;
    glm::vec3 realOffset;  // pixels from the viewport centre; z: its angle in degrees
    float scaleFix;
    glm::vec3 screenPoint;
    float inoutTerm;  // 1 looking straight at the light, 0 from a dot of 0.9 down
    glm::vec3 viewportPoint;
    int32_t meshCount;
    glm::vec3 worldSpacePos;
    glm::vec2 invHalfScreen;  // 1 / the whole viewport size
};

// The hot-update half's draw-command and vertex records; no job here touches them.
struct FlareDrawCommand {
    int32_t count;
};

struct LensFlareVertexData {
    uint16_t vertex[4];  // half floats, as 16-bit patterns
    engine::Color32 color;
    uint16_t uv0[2];  // half floats, as 16-bit patterns
};

static_assert(std::is_standard_layout_v<FlareElementData>);
static_assert(offsetof(FlareElementData, inScale) == 12);
static_assert(offsetof(FlareElementData, outScale) == 20);
static_assert(offsetof(FlareElementData, color) == 28);
static_assert(offsetof(FlareElementData, uvMaxMin) == 32);
static_assert(sizeof(FlareElementData) == 48);
static_assert(std::is_standard_layout_v<FlarePerFrameInData>);
static_assert(offsetof(FlarePerFrameInData, lightDir) == 8);
static_assert(sizeof(FlarePerFrameInData) == 20);
static_assert(std::is_standard_layout_v<FlarePerFrameOutData>);
static_assert(offsetof(FlarePerFrameOutData, realOffset) == 16);
static_assert(offsetof(FlarePerFrameOutData, scaleFix) == 28);
static_assert(offsetof(FlarePerFrameOutData, screenPoint) == 32);
static_assert(offsetof(FlarePerFrameOutData, inoutTerm) == 44);
static_assert(offsetof(FlarePerFrameOutData, viewportPoint) == 48);
static_assert(offsetof(FlarePerFrameOutData, meshCount) == 60);
static_assert(offsetof(FlarePerFrameOutData, worldSpacePos) == 64);
static_assert(offsetof(FlarePerFrameOutData, invHalfScreen) == 76);
static_assert(sizeof(FlarePerFrameOutData) == 84);
static_assert(sizeof(FlareDrawCommand) == 4);
static_assert(std::is_standard_layout_v<LensFlareVertexData>);
static_assert(offsetof(LensFlareVertexData, color) == 8);
static_assert(offsetof(LensFlareVertexData, uv0) == 12);
static_assert(sizeof(LensFlareVertexData) == 16);

}  // namespace KVRS::Rendering
