// A particle system reduced to its main module's settings, so that callers can set them by name
// and read them back. Curve-valued settings hold a constant curve.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

struct MinMaxCurve {
    float constant = 0.0f;
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float simulationSpeed = 1.0f;
        MinMaxCurve startDelay{0.0f};
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxCurve startRotation{0.0f};
        MinMaxCurve gravityModifier{0.0f};
    };

    // One public setting of the main module, in declaration order.
    struct Property {
        std::string_view name;
        bool takesCurve;
        // Set for curve settings only.
        MinMaxCurve MainModule::*curve;
    };
    static const std::vector<Property>& MainModuleProperties();

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }

private:
    MainModule main_;
};

}  // namespace engine
