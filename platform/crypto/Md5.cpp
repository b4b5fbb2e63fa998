// MD5 over OpenSSL's EVP digest interface.
#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Errors.h"

namespace engine {

// Defined here so that the header needs no OpenSSL types. The deleter frees the digest context,
// also when the Md5 constructor throws.
struct Md5::Context {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> evp{EVP_MD_CTX_new()};
};

Md5::Md5() : context_(std::make_unique<Context>()) {
    // EVP_MD_CTX_new returns null when it fails, so the pointer is tested before it is used.
    if (!context_->evp || EVP_DigestInit_ex(context_->evp.get(), EVP_md5(), nullptr) != 1) {
        throw IoError("MD5: the digest could not be set up");
    }
}

// Defaulted here, where Context is complete; unique_ptr cannot delete an incomplete type.
Md5::~Md5() = default;

void Md5::Update(std::span<const uint8_t> bytes) {
    if (finished_) {
        throw IoError("MD5: input after the digest was finished");
    }
    // Empty input skips OpenSSL, since an empty span may carry a null pointer. It still throws
    // once the digest is finished.
    if (!bytes.empty() && EVP_DigestUpdate(context_->evp.get(), bytes.data(), bytes.size()) != 1) {
        throw IoError("MD5: hashing failed");
    }
}

void Md5::Update(std::string_view bytes) {
    Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Md5::FinishHex() {
    if (finished_) {
        throw IoError("MD5: the digest was already finished");
    }
    // The buffer has room for the largest digest EVP can produce; the length test then insists on
    // the 16 bytes of MD5.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->evp.get(), digest.data(), &length) != 1 || length != 16) {
        throw IoError("MD5: hashing failed");
    }
    finished_ = true;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of each byte comes first: 0xAF becomes "af". Sixteen bytes give 32 digits.
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

std::string Md5Hex(std::span<const uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.FinishHex();
}

std::string Md5Hex(std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.FinishHex();
}

namespace {

// Closes the descriptor on each way out of Md5OfFile, including the throws in its read loop.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

FileMd5 Md5OfFile(const std::string& path) {
    struct stat info {};
    // Testing for a regular file before open turns away folders, and also pipes, on which open
    // could block. stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw FileNotFoundError("Could not find file \"" + path + "\"");
    }
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        throw IoError("cannot open " + path + ": " + std::strerror(errno));
    }
    Md5 md5;
    FileMd5 result;
    std::vector<uint8_t> block(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(file.fd, block.data(), block.size());
        if (got < 0) {
            // A read interrupted by a signal has delivered nothing, so it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            throw IoError("cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        md5.Update(std::span<const uint8_t>(block.data(), static_cast<size_t>(got)));
        // Counts the bytes actually hashed instead of taking the size from stat, so size and
        // digest agree even if the file grows in between. An empty file gives 0 and the digest of
        // no input.
        result.size += static_cast<uint64_t>(got);
    }
    result.md5 = md5.FinishHex();
    return result;
}

}  // namespace engine
