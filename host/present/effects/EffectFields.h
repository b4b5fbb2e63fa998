// Reading the effect components' authored float fields from scene and template data.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/FieldReads.h"

namespace effect_fields {

using engine::field_reads::ReadFloat;
using engine::field_reads::RequireObject;

}  // namespace effect_fields
