// Easing curves of the tween library: map the share of a leg that has passed (0..1) to the
// share of the value change applied.
#pragma once

namespace middleware::tween {

enum class Ease { Linear, OutQuad };

constexpr float Apply(Ease ease, float t) {
    switch (ease) {
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::Linear:
            break;
    }
    return t;
}

}  // namespace middleware::tween
