// The three text messages of the background-download library, split at every comma into their
// fields. Outside bytes: a missing field fails with engine::IndexOutOfRangeError, a field that
// is not a decimal integer of its width with engine::ArgumentError, before anything is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace DRDownloadCore {

struct SingleTaskMessage {
    int32_t result = 0;
    std::string filePath;
    int64_t size = 0;
    std::string md5;
    std::string msg;  // the fifth field only: a comma inside the text ends it
};
struct AllTaskMessage {
    int32_t result = 0;
    std::string msg;
};
struct ProgressMessage {
    int64_t currentOffset = 0;
    int32_t totalCount = 0;
    int32_t completedCount = 0;
    int32_t failedCount = 0;
    std::string speed;
};

SingleTaskMessage ParseSingleTaskMessage(std::string_view text);
AllTaskMessage ParseAllTaskMessage(std::string_view text);
ProgressMessage ParseProgressMessage(std::string_view text);

// Decimal integers as the invariant culture reads them: optional white space around, an
// optional sign, digits, and a value in range.
int32_t ParseInt32(std::string_view text);
int64_t ParseInt64(std::string_view text);

}  // namespace DRDownloadCore
