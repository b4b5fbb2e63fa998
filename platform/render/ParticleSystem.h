// A particle system reduced to its main module's settings, so that callers can set them by name
// and read them back. Curve-valued settings hold a constant curve. Play state only, no simulation.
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

    // Play and pause of this system alone (child systems are not touched). A new system
    // plays.
    void Play() { playing_ = true; paused_ = false; }
    void Pause() {
        if (playing_) {
            playing_ = false;
            paused_ = true;
        }
    }
    void Stop() { playing_ = false; paused_ = false; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

private:
    bool playing_ = true;
    bool paused_ = false;
    MainModule main_;
};

}  // namespace engine
