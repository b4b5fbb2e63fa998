/*
 * Appends lines to one hash list file through a handle that Append opens on first use and Close
 * gives up, so a closed appender opens the file again at the next line.
 */
#include "host/patch/hash/HashListAppender.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Checkpoint.h"
#include "platform/core/Errors.h"

namespace DramSel::CarvoskRuntime {

void HashListAppender::Append(std::string_view filePath, std::string_view size,
                              std::string_view md5) {
    if (file_ == nullptr) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (file_ == nullptr) {
            throw engine::IoError("cannot open " + path_ +
                                  " for appending: " + std::strerror(errno));
        }
    }
    std::string line;
    line.reserve(filePath.size() + size.size() + md5.size() + 3);
    line.append(filePath).append(",").append(size).append(",").append(md5).append("\n");
    // The line goes out in one write and is flushed before Append returns. A short write or a
    // failed flush throws and leaves the handle open until Close.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        throw engine::IoError("cannot append to " + path_ + ": " + std::strerror(errno));
    }
    engine::Checkpoint(engine::checkpoint::kFileAfterAppend);
}

void HashListAppender::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace DramSel::CarvoskRuntime
