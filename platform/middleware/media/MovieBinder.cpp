/*
 * Opens movie archives through the load scheduler and looks movies up in those that are bound.
 * BindFile returns its request at once; the scheduled step later opens the archive, stores it
 * under a new id and completes the request, with an error if the opening failed or the binder is
 * gone. Ids come from one process-wide counter, so an id of one binder is never bound in another.
 */
#include "platform/middleware/media/MovieBinder.h"

#include <exception>

#include "platform/assets/LoadScheduler.h"
#include "platform/device/DeviceProfile.h"

namespace middleware::media {

namespace {

uint32_t& NextBindId() {
    static uint32_t next = 1;
    return next;
}

int& LiveCount() {
    static int count = 0;
    return count;
}

}  // namespace

std::shared_ptr<FileSystemBinder> FileSystemBinder::Create() {
    ++LiveCount();
    return std::shared_ptr<FileSystemBinder>(new FileSystemBinder(), [](FileSystemBinder* b) {
        // The live count drops once per binder: here, or earlier in Dispose, whose flag then keeps
        // this from counting it again.
        if (!b->disposed_) {
            --LiveCount();
        }
        delete b;
    });
}

int FileSystemBinder::liveCount() {
    return LiveCount();
}

std::shared_ptr<BindRequest> FileSystemBinder::BindFile(std::string path) {
    auto request = std::make_shared<BindRequest>(std::move(path));
    // Held weakly, so a pending bind does not keep its binder alive.
    std::weak_ptr<FileSystemBinder> weak = weak_from_this();
    std::weak_ptr<BindRequest> weakRequest = request;
    engine::LoadScheduler::Schedule(request, [weak, weakRequest] {
        auto self = weak.lock();
        auto request = weakRequest.lock();
        if (!request) {
            return true;
        }
        if (!self || self->disposed_) {
            request->error_ = true;
        } else {
            self->Complete(*request);
        }
        // Completed on failure too, so that whoever waits for the request goes on; the error flag
        // or the id is already set by then.
        request->Complete();
        return true;
    });
    return request;
}

void FileSystemBinder::Complete(BindRequest& request) {
    try {
        engine::ZipArchive archive = engine::ZipArchive::OpenFile(request.path_);
        // Taken only after the archive has opened, so a failed bind uses up no id. The first id is
        // 1, which leaves 0 to mean not bound.
        const uint32_t id = NextBindId()++;
        archives_.emplace(id, std::move(archive));
        request.bind_id_ = id;
    } catch (const std::exception&) {
        request.error_ = true;
    }
}

bool FileSystemBinder::Unbind(uint32_t bindId) {
    return archives_.erase(bindId) != 0;
}

void FileSystemBinder::Dispose() {
    archives_.clear();
    if (!disposed_) {
        disposed_ = true;
        --LiveCount();
    }
}

std::optional<std::vector<uint8_t>> FileSystemBinder::ReadFile(std::string_view name) const {
    for (const auto& [id, archive] : archives_) {
        if (auto index = archive.Find(name)) {
            try {
                return archive.Read(*index);
            } catch (const std::exception&) {
                // An unreadable entry ends the search: a later archive with the same name is not
                // tried.
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

std::string FileSystemBinder::installedRoot() {
    return engine::DeviceProfile::current().streamingAssetsPath;
}

}  // namespace middleware::media
