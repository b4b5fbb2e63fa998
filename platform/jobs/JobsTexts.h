// Fixed messages of the job system and the native containers, quoted by code and tests alike.
#pragma once

namespace engine::jobs_texts {

// Message texts as compile-time constants, inline so that all sources including them share one
// definition; numbered braces mark places for values.
inline constexpr const char* kNoMemoryLabel = "allocator label does not hand out memory";
inline constexpr const char* kBadSize = "allocation size must not be negative";
inline constexpr const char* kBadAlignment = "alignment must be a positive power of two";
// Also raised by ManagedArray2D when rows times columns would pass INT32_MAX, though neither is
// negative: 65536 rows of 32768 columns fail because 65536 > 65535.
inline constexpr const char* kBadLength = "length must not be negative";
// ScheduleParallelFor divides by the batch size, so CheckArguments must refuse 0 before the job is
// scheduled.
inline constexpr const char* kBadBatchSize = "batch size must be at least 1";
inline constexpr const char* kBadWorkerLimit = "worker limit must not be negative";
inline constexpr const char* kIndexOutOfRange = "Index {0} is out of range of length {1}";
inline constexpr const char* kCapacityExceeded = "Length {0} exceeds capacity {1}";
inline constexpr const char* kSubArrayOutOfRange = "Sub-array {0}+{1} is outside length {2}";
inline constexpr const char* kMisaligned = "Reinterpreted storage is not aligned for its type";
inline constexpr const char* kHashMapFull = "Hash map is full: capacity {0}";
inline constexpr const char* kMissingArray = "managed array is missing";
inline constexpr const char* kBadCast = "Object of instance id {0} is not of the requested type";

}  // namespace engine::jobs_texts
