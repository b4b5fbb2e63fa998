// The alpha-test settings the scripts read and write on an object. No component reads them:
// the host holds the two values and nothing more.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"

class AlphaCheck : public engine::Component {
public:
    static constexpr const char* kTypeName = "AlphaCheck";
    static void Register();

    float AlphaThreshold = 0.0f;
    bool IncludeMaterialAlpha = false;

    // {"AlphaThreshold": float, "IncludeMaterialAlpha": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
