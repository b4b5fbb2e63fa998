// How a value is blended into a model parameter, with the runtime's numbers.
#pragma once

#include <cstdint>

namespace middleware::model2d {

enum class ParameterBlendMode : int32_t { Override = 0, Additive = 1, Multiply = 2 };

}  // namespace middleware::model2d
