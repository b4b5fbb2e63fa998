// The bundle load log of the test trees.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/assets/BundleLoadLog.h"
#include "platform/crypto/Md5.h"

namespace engine {
namespace {

int LogFd() {
    // Runs once, on the first call, so later changes to the variable have no effect. An unset or
    // empty variable and a failed open all give -1, which turns logging off.
    static const int fd = [] {
        const char* path = std::getenv("GAMEHOST_LOAD_LOG");
        if (path == nullptr || *path == '\0') {
            return -1;
        }
        return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }();
    return fd;
}

}  // namespace

void RecordBundleOpen(const std::string& path) {
    const int fd = LogFd();
    if (fd < 0) {
        return;
    }
    std::string line;
    try {
        // A file that cannot be hashed is left out of the log and the exception stays here.
        line = Md5OfFile(path).md5 + "  " + path + "\n";
    } catch (const std::exception&) {
        return;
    }
    static std::mutex mutex;  // one line per write, in order
    std::lock_guard lock(mutex);
    // The lock spans the whole loop, so a line needing several writes is not mixed with another
    // thread's.
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t put = ::write(fd, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        done += static_cast<size_t>(put);
    }
}

}  // namespace engine
