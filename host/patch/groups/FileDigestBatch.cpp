#include "host/patch/groups/FileDigestBatch.h"

#include <filesystem>
#include <system_error>

#include "host/patch/hash/HashUtil.h"
#include "platform/jobs/JobSystem.h"

namespace DramSel::CarvoskRuntime {

namespace {

// One file per index; every index writes only its own slot, so no result is shared.
struct DigestJob {
    const std::string* paths;
    FileDigest* digests;

    void Execute(int32_t index) const {
        FileDigest& digest = digests[index];
        const std::string& path = paths[index];
        try {
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(path, error);
            if (error) {
                return;
            }
            digest.md5 = HashUtil::HashFile(path);
            digest.size = size;
            digest.read = true;
        } catch (const std::exception&) {
            // A file that vanished or cannot be read counts as missing; the caller repairs it.
            digest = FileDigest{};
        }
    }
};

}  // namespace

std::vector<FileDigest> FileDigestBatch::Hash(const std::vector<std::string>& paths) {
    std::vector<FileDigest> digests(paths.size());
    if (paths.empty()) {
        return digests;
    }
    // One file per batch: the files differ widely in size, so finer batches balance better.
    engine::JobSystem::ScheduleParallelFor(DigestJob{paths.data(), digests.data()},
                                           static_cast<int32_t>(paths.size()), 1)
        .Complete();
    return digests;
}

}  // namespace DramSel::CarvoskRuntime
