// The argument checks of the pinned containers (applied under container safety).
#include <string>

#include "host/render/ContainerTexts.h"
#include "host/render/PinnedArray.h"
#include "host/render/PinnedSlots.h"
#include "platform/core/Errors.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering::detail {

using engine::FillPlaceholders;
using std::to_string;

void CheckGetSubArrayArguments(int32_t start, int32_t length, int32_t containerLength) {
    if (start < 0) {
        throw engine::ArgumentOutOfRangeError("start", container_texts::kStartNegative);
    }
    // Summed in 64 bits so that a large start cannot wrap past the test. Start 4 with length 3 in
    // a container of 6 gives 7 > 6, and the text names the range 4 to 6 against last index 5.
    if (int64_t{start} + length > containerLength) {
        throw engine::ArgumentOutOfRangeError(
            "length", FillPlaceholders(container_texts::kSubArrayOutside,
                                       {to_string(start), to_string(int64_t{start} + length - 1),
                                        to_string(int64_t{containerLength} - 1)}));
    }
}

void CheckCopyArguments(int32_t srcLength, int32_t srcIndex, int32_t dstLength, int32_t dstIndex,
                        int32_t length) {
    if (length < 0) {
        throw engine::ArgumentOutOfRangeError("length", container_texts::kCopyLengthNegative);
    }
    // An index equal to the length is refused even for a zero-length copy, except in an empty
    // source, where index 0 passes.
    if (srcIndex < 0 || srcIndex > srcLength || (srcIndex == srcLength && srcLength > 0)) {
        throw engine::ArgumentOutOfRangeError(
            "srcIndex", FillPlaceholders(container_texts::kCopySourceIndex,
                                         {to_string(srcIndex), to_string(srcLength)}));
    }
    // The same rule for the destination, so copying nothing into an empty array passes.
    if (dstIndex < 0 || dstIndex > dstLength || (dstIndex == dstLength && dstLength > 0)) {
        throw engine::ArgumentOutOfRangeError(
            "dstIndex", FillPlaceholders(container_texts::kCopyDestinationIndex,
                                         {to_string(dstIndex), to_string(dstLength)}));
    }
    // Index 3 with length 2 in a source of 4 gives 5 > 4 and throws.
    if (int64_t{srcIndex} + length > srcLength) {
        throw engine::ArgumentError(
            FillPlaceholders(container_texts::kCopyPastSource,
                             {to_string(length), to_string(srcIndex), to_string(srcLength)}));
    }
    // PinnedArray::CopyForm passes zero for both indices and the source's length as the count, so
    // there this test is the one that stops a source longer than the array.
    if (int64_t{dstIndex} + length > dstLength) {
        throw engine::ArgumentError(
            FillPlaceholders(container_texts::kCopyPastDestination,
                             {to_string(length), to_string(dstIndex), to_string(dstLength)}));
    }
}

// The caller supplies the message; its placeholders are filled with the needed length first, then
// the capacity. Equal values pass.
void CheckSufficientCapacity(const char* pattern, int32_t capacity, int32_t length) {
    if (capacity < length) {
        throw engine::InvalidOperationError(
            FillPlaceholders(pattern, {to_string(length), to_string(capacity)}));
    }
}

}  // namespace KVRS::Rendering::detail
