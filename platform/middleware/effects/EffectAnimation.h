// Stand-in for the particle-effect toolkit's animation component: an effect animation that can
// be put back to its start. Nothing is animated here; the component counts its resets so callers
// and tests can see them. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace middleware::effects {

class EffectAnimation : public engine::Component {
public:
    static constexpr const char* kTypeName = "EffectAnimation";
    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // Puts the animation back to its first frame.
    void ResetToStart() { ++reset_count_; }
    // How many times ResetToStart ran.
    int32_t resetCount() const { return reset_count_; }

private:
    int32_t reset_count_ = 0;
};

}  // namespace middleware::effects
