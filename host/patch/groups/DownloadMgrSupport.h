// Small helpers that the group download sources share: list-entry fields, the failure and
// transfer logs, and quiet removal of a temporary file.
#pragma once

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "host/patch/groups/DownloadMgrBase.h"
#include "host/patch/hash/HashListLine.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace DramSel::CarvoskRuntime::download_detail {

// Field i of an entry; empty when the entry is shorter.
inline const std::string& Field(const HashFields& entry, size_t i) {
    static const std::string none;
    return i < entry.size() ? entry[i] : none;
}

// The entry's size field as a byte count; none when it is not a decimal count.
inline std::optional<int64_t> EntrySize(const HashFields& entry) {
    const std::string& text = Field(entry, 1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
        return std::nullopt;
    }
    return value;
}

inline HashEntry ToEntry(const HashFields& entry) {
    return std::make_shared<const HashListLine>(
        HashListLine{Field(entry, 0), Field(entry, 1), Field(entry, 2)});
}

// A failure as the group logs it: the message, "\n" and the stack where one is known.
inline void LogFailure(const std::exception& error) {
    const auto* traced = dynamic_cast<const engine::StackTracedError*>(&error);
    engine::Log::Error(std::string(error.what()) + "\n" + (traced ? traced->stackTrace() : ""));
}

// A failed file transfer: path " : " MD5, the error text, then one name " : " value line per
// response header.
inline void LogTransferFailure(const std::string& path, const std::string& md5,
                               const std::string& errorText, const engine::WebRequest* request) {
    engine::Log::Error(path + " : " + md5);
    engine::Log::Error(errorText);
    if (request != nullptr) {
        for (const engine::HttpHeader& header : request->result().headers) {
            engine::Log::Error(header.name + " : " + header.value);
        }
    }
}

// Removes a file left by a transfer; never a folder.
inline void RemoveQuietly(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
        std::filesystem::remove(path, ignored);
    }
}

}  // namespace DramSel::CarvoskRuntime::download_detail
