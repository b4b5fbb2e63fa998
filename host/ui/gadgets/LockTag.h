// An animated lock-on marker driven by one rate (SetRate, 0 to 1): five layers turn from a fan
// of `blurRotateDelta` steps to `squareMaxRotate` and shrink to `count` x 0.05 + 0.15; four
// bracket pieces close in from `quarterDistance` and fade in above rate 0.75 (alpha
// 10 x rate - 7.5, not clamped). Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class LockTag : public engine::Component {
public:
    static constexpr const char* kTypeName = "LockTag";
    static void Register();

    uint32_t count = 1;
    engine::Handle<engine::Transform> square;
    engine::Handle<engine::Transform> blur_1;
    engine::Handle<engine::Transform> blur_2;
    engine::Handle<engine::Transform> blur_3;
    engine::Handle<engine::Transform> blur_4;
    int32_t blurRotateDelta = 5;     // degrees between consecutive layers at rate 0
    int32_t squareMaxRotate = -180;  // degrees of every layer at rate 1
    // Each piece's transform carries its image.
    engine::Handle<engine::Transform> upperQuarter;
    engine::Handle<engine::Transform> lowerQuarter;
    engine::Handle<engine::Transform> leftQuarter;
    engine::Handle<engine::Transform> rightQuarter;
    int32_t quarterDistance = 121;
    // square, blur_1 .. blur_4 as they stood at wake.
    std::vector<engine::Handle<engine::Transform>> _blurList;

    void Awake() override;
    // A missing layer or piece (or a piece without an image) raises the missing-object error
    // where it is used; what came before it stays set.
    void SetRate(float tagRate);

    // {"count": unsigned, "blurRotateDelta", "squareMaxRotate", "quarterDistance": integers, and
    // the nine parts as references}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
