/*
 * Builds and throws the errors behind the inline container checks, filling message templates with
 * the offending numbers; misalignment has a fixed text.
 */
#include "platform/jobs/ContainerSafety.h"

#include <string>

#include "platform/core/Errors.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/JobsTexts.h"
#include "platform/jobs/TextFormat.h"

namespace engine::safety {

void ThrowIndexOutOfRange(int64_t index, int64_t length) {
    throw IndexOutOfRangeError(FillPlaceholders(jobs_texts::kIndexOutOfRange,
                                                {std::to_string(index), std::to_string(length)}));
}

// The length is the one after the append: growing a full container of 4 reports 5 and 4.
void ThrowCapacityExceeded(int64_t length, int64_t capacity) {
    throw InvalidOperationError(FillPlaceholders(
        jobs_texts::kCapacityExceeded, {std::to_string(length), std::to_string(capacity)}));
}

// Names "length" as the parameter even when a negative start failed the check.
void ThrowSubArrayOutOfRange(int64_t start, int64_t length, int64_t total) {
    throw ArgumentOutOfRangeError(
        "length",
        FillPlaceholders(jobs_texts::kSubArrayOutOfRange,
                         {std::to_string(start), std::to_string(length), std::to_string(total)}));
}

void ThrowMisaligned() {
    throw ArgumentError(jobs_texts::kMisaligned);
}

}  // namespace engine::safety
