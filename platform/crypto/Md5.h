// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits, over OpenSSL's EVP interface:
// of bytes, of text bytes as they stand, incrementally, and of a file read in blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Incremental digest: Update any number of times, then Finish once. Throws IoError when
// OpenSSL fails (MD5 unavailable in its provider, out of memory).
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(std::span<const uint8_t> bytes);
    void Update(std::string_view bytes);
    // The digest in hex; the object takes no more input afterwards.
    std::string FinishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool finished_ = false;
};

std::string Md5Hex(std::span<const uint8_t> bytes);
std::string Md5Hex(std::string_view bytes);

struct FileMd5 {
    std::string md5;
    uint64_t size = 0;  // bytes hashed
};

// Reads the file in blocks, so its size does not bound memory. Throws FileNotFoundError when
// no regular file is there, IoError when reading fails.
FileMd5 Md5OfFile(const std::string& path);

}  // namespace engine
