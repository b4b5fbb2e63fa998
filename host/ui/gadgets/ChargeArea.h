// A charge-angle gauge: two mirrored filled sectors and two edge markers that follow `rate`
// every frame. The angle runs from `minAngle` at rate 0 to `maxAngle` at rate 1; each sector
// fills angle / 180 of its image, the upper edge turns to angle / 2 about z and the lower edge
// is the same turn mirrored about the horizontal axis. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class ChargeArea : public engine::Component {
public:
    static constexpr const char* kTypeName = "ChargeArea";
    static void Register();

    // Each sector's transform carries the filled image.
    engine::Handle<engine::Transform> UpperArea;
    engine::Handle<engine::Transform> LowerArea;
    engine::Handle<engine::Transform> UpperEdge;
    engine::Handle<engine::Transform> LowerEdge;
    float rate = 0.0f;      // 0 to 1
    float minAngle = 0.0f;  // degrees at rate 0
    float maxAngle = 0.0f;  // degrees at rate 1

    // A missing part (or a sector without an image) raises the missing-object error.
    void Update() override;

    // {"UpperArea", "LowerArea", "UpperEdge", "LowerEdge": references; "rate", "minAngle",
    // "maxAngle": numbers}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
