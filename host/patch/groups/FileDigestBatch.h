// The MD5 and byte count of a batch of files, hashed in parallel on the job system's workers.
// The caller resolves the paths; the workers only read the files, each into its own result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DramSel::CarvoskRuntime {

struct FileDigest {
    bool read = false;  // false: no file there, or reading failed
    uint64_t size = 0;  // bytes
    std::string md5;    // 32 lower-case hexadecimal digits
};

class FileDigestBatch {
public:
    // One digest per path, in order; returns when every file is done (called on the main
    // thread, which waits for the batch).
    static std::vector<FileDigest> Hash(const std::vector<std::string>& paths);
};

}  // namespace DramSel::CarvoskRuntime
