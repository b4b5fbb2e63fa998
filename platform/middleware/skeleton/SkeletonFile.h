// Reads the skeleton file format (JSON, docs/skeleton.md): every field is checked, and a bad file
// fails as a whole with a message naming the field, so no half-built data is ever kept.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/middleware/skeleton/SkeletonData.h"

namespace middleware::skeleton {

struct SkeletonFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `what` names the file in messages: "<what>: <field>: <fault>".
std::shared_ptr<SkeletonData> ReadSkeletonFile(std::span<const uint8_t> bytes,
                                               const std::string& what);

}  // namespace middleware::skeleton
