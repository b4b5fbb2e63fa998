// The one checked step from a number read out of a file (a JSON double) to a float field: only a
// finite value inside the float range converts, so a huge value never turns into an infinity.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace engine {

inline std::optional<float> FiniteFloat(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

}  // namespace engine
