// Whole-file reads and writes of the platform: bytes, UTF-8 text (a byte-order mark honoured),
// lines, and the crash-safe replace (temporary file in the same folder, flushed, renamed over).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Throws FileNotFoundError when no regular file is there, IoError when reading fails.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);

bool IsRegularFile(const std::string& path);

// Text of UTF-8 bytes without a leading byte-order mark.
std::string DecodeUtf8(std::span<const uint8_t> bytes);
// Lines split at LF, CR-LF or a lone CR; a final line end makes no empty last line.
std::vector<std::string> SplitLines(std::string_view text);

// Throws IoError; the old file stays whole when writing fails.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
void WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace engine
