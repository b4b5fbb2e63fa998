// The movie runtime's file-system binder: movie archives (zip files of movie files by name) bound
// by path, asynchronously, and read by movie name. A bind completes in a later frame through the
// load scheduler, so tests can hold it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ZipArchive.h"
#include "platform/core/AsyncOperation.h"

namespace middleware::media {

// One bind of an archive: done once the archive was opened or has failed to open.
class BindRequest : public engine::AsyncOperation {
public:
    explicit BindRequest(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // Set once done: the archive could not be opened (missing, not a zip, binder disposed).
    bool isError() const { return error_; }
    // Set once done without error; 0 until then.
    uint32_t bindId() const { return bind_id_; }

private:
    friend class FileSystemBinder;
    std::string path_;
    bool error_ = false;
    uint32_t bind_id_ = 0;
};

class FileSystemBinder : public std::enable_shared_from_this<FileSystemBinder> {
public:
    static std::shared_ptr<FileSystemBinder> Create();

    // Starts binding the archive at path; the request completes in a later frame.
    std::shared_ptr<BindRequest> BindFile(std::string path);
    // Drops the archive of that bind; false when the id is not bound here.
    bool Unbind(uint32_t bindId);
    // Drops every bound archive; binds still pending end in error.
    void Dispose();
    bool disposed() const { return disposed_; }
    size_t boundCount() const { return archives_.size(); }

    // The bytes of the movie file of that name in the bound archives (the earliest bind first),
    // or nothing when none holds it or its entry cannot be read.
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) const;

    // The root of the installed package's files: the device's streaming root.
    static std::string installedRoot();

    // Binders alive and not disposed, for tests.
    static int liveCount();

private:
    FileSystemBinder() = default;
    void Complete(BindRequest& request);

    bool disposed_ = false;
    std::map<uint32_t, engine::ZipArchive> archives_;  // by bind id, in bind order
};

}  // namespace middleware::media
