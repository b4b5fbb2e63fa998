// Fixed texts of the storage client, quoted by the code and its tests alike.
#pragma once

namespace engine::storage_texts {

inline constexpr const char* kNoHost = "The storage endpoint names no host";
inline constexpr const char* kServiceError = "The storage service answered ";
inline constexpr const char* kFileUnreadable = "Cannot read the file to upload: ";
inline constexpr const char* kStreamSize = "The size of the stream to upload cannot be told";

}  // namespace engine::storage_texts
