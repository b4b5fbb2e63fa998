// The toon shader's per-camera light values: the character light's direction with its height
// clamped, the same in the previous frame's projected space, a half-way direction between light
// and view that turns toward its target at a bounded rate, colour and aspect terms. A single
// job; element 0 of outData receives the result. The smoothing state travels through
// inData.cachedLightDir and the output's smoothLightDir.
#pragma once

#include <glm/mat4x4.hpp>

#include "host/render/ToonCharacterData.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct UpdateToonCharacterPerCamera {
    engine::NativeArray<ToonCharacterOutData> outData;  // written only
    ToonCharacterInData inData;
    glm::mat4 viewMatrix;
    glm::mat4 previousViewProjectionMatrix;
    float aspect;
    float deltaTime;

    void Execute() const;
};

}  // namespace KVRS::Rendering
