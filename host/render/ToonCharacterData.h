// The records of the toon shader's per-camera light job, shared with the render pipeline's
// hot-update half: fields in the published order with natural alignment (docs/render.md).
#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

#include "platform/core/Color.h"

namespace KVRS::Rendering {

struct ToonCharacterInData {
    bool enableLightTransfer;    // blend the smoothed direction toward the half-way one
    bool graphicsUVStartsAtTop;  // flip the y of the projected direction
    float intensity;
    float lightDirTransferSpeed;  // the smoothed direction turns at most 2 x this x dt radians
    float lightClampVal;          // limit of the direction's y
    float lightDirOffsetMutiplier;
    engine::Color color;  // a is not read
    glm::vec2 overrideLightDirVS;
    glm::vec3 direction;       // any length
    glm::vec3 cachedLightDir;  // shorter than 0.001: none
};

struct ToonCharacterOutData {
    glm::vec4 lightDir;
    glm::vec4 lightColor;
    glm::vec4 cameraAspect;
    glm::vec4 uvOffset;
    glm::vec4 customLightDirVS;
    glm::vec4 mainLightDirVS;
    glm::vec3 smoothLightDir;
};

static_assert(std::is_standard_layout_v<ToonCharacterInData>);
static_assert(std::is_standard_layout_v<ToonCharacterOutData>);
static_assert(offsetof(ToonCharacterInData, intensity) == 4);
static_assert(offsetof(ToonCharacterInData, color) == 20);
static_assert(offsetof(ToonCharacterInData, overrideLightDirVS) == 36);
static_assert(offsetof(ToonCharacterInData, direction) == 44);
static_assert(offsetof(ToonCharacterInData, cachedLightDir) == 56);
static_assert(sizeof(ToonCharacterInData) == 68);
static_assert(offsetof(ToonCharacterOutData, mainLightDirVS) == 80);
static_assert(offsetof(ToonCharacterOutData, smoothLightDir) == 96);
static_assert(sizeof(ToonCharacterOutData) == 108);

}  // namespace KVRS::Rendering
