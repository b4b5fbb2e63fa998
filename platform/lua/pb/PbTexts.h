// Every message the "pb" module raises or returns, in one place so code and tests quote the same
// text.
#pragma once

namespace engine::pb::text {

inline constexpr const char* kNoSuchType = "type '%s' does not exist";
inline constexpr const char* kNotMessage = "type '%s' is not a message type";
inline constexpr const char* kMalformedMessage = "malformed or truncated message of type '%s'";
// Also returned for a set larger than INT_MAX bytes, which is never parsed.
inline constexpr const char* kMalformedSet = "malformed descriptor set";
inline constexpr const char* kTooLarge = "message is too large";
inline constexpr const char* kTooDeep = "message nesting too deep (does a table contain itself?)";
inline constexpr const char* kExpected = "%s expected for field '%s', got %s";
inline constexpr const char* kNotInteger = "integer expected for field '%s', got '%s'";
inline constexpr const char* kOutOfRange = "value out of range for %s field '%s'";
inline constexpr const char* kUnknownEnumName = "unknown enum name '%s' for field '%s'";
inline constexpr const char* kOneofTwice = "fields '%s' and '%s' of one oneof are both set";
// Load compares names within one set only; a name loaded earlier is a replacement and no error.
inline constexpr const char* kDuplicateFile = "file '%s' appears twice in the descriptor set";
// Names the import that closes the cycle: if a imports b and b imports a, starting from a reports
// a.
inline constexpr const char* kImportCycle = "import cycle through file '%s'";
// Takes the file name, then the first error the pool reported.
inline constexpr const char* kBuildFailed = "cannot build file '%s': %s";
// Thrown when the factory returns no prototype.
inline constexpr const char* kFailure = "pb: internal failure";

}  // namespace engine::pb::text
