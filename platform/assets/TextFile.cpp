/*
 * Reads whole files into memory and replaces files so that readers of the final name see either
 * the old content or the new. Reading goes through ReadFileBytes, and ReadFileText passes its
 * result on to DecodeUtf8. Writing fills a temporary file, flushes it, closes it and renames it
 * over the target, in that order. Failed system calls end as IoError carrying the errno text.
 */
#include "platform/assets/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Checkpoint.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

std::string Reason() {
    return std::strerror(errno);
}

// Closes its descriptor on every way out of a scope, exceptions included; -1 stands for a failed
// open and is left alone. It is built in place, as a copy would close the same descriptor twice.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

bool IsRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts. A failing stat reads as "no
    // such file".
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    if (!IsRegularFile(path)) {
        throw FileNotFoundError("Could not find file \"" + path + "\"");
    }
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        throw IoError("cannot open " + path + ": " + Reason());
    }
    // Reads until read() returns 0 instead of relying on a size taken beforehand, so a file that
    // changes length meanwhile is still read to its end.
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError("cannot read " + path + ": " + Reason());
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

std::string ReadFileText(const std::string& path) {
    return DecodeUtf8(ReadFileBytes(path));
}

std::string DecodeUtf8(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes = bytes.subspan(3);
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Text "a\r\nb\n\n" gives "a", "b" and "": the CR-LF counts once, and the last LF closes the empty
// line without starting another. Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

namespace {

// Unlinks the temporary file and throws IoError when writing fails.
void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& temp) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Taken before unlink, which may overwrite errno.
            const std::string reason = Reason();
            ::unlink(temp.c_str());
            throw IoError("cannot write " + temp + ": " + reason);
        }
        // write() may accept fewer bytes than asked, so the loop goes on from the first unwritten
        // one.
        done += static_cast<size_t>(put);
    }
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    // The same folder keeps both names on one file system, which rename needs.
    const std::string temp = path + ".tmp";
    {
        Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (file.fd < 0) {
            throw IoError("cannot create " + temp + ": " + Reason());
        }
        // In two halves, so a crash test can stop the process with part of the bytes written.
        const size_t half = bytes.size() / 2;
        WriteAll(file.fd, bytes.first(half), temp);
        Checkpoint(checkpoint::kFilePartial);
        WriteAll(file.fd, bytes.subspan(half), temp);
        if (::fsync(file.fd) != 0) {
            const std::string reason = Reason();
            ::unlink(temp.c_str());
            throw IoError("cannot flush " + temp + ": " + reason);
        }
    }
    // The inner scope has closed the descriptor by now, with the bytes already flushed.
    Checkpoint(checkpoint::kFileBeforeReplace);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = Reason();
        ::unlink(temp.c_str());
        throw IoError("cannot replace " + path + ": " + reason);
    }
    Checkpoint(checkpoint::kFileAfterReplace);
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
    WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
