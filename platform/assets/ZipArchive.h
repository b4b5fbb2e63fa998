// Reading and writing zip archives over libzip: the container of asset bundles and of the
// install-time asset pack. Entry data is untrusted: sizes are bounded and checksums verified.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ZipEntryInfo {
    std::string name;
    bool isFile = false;  // false for a directory entry (name ends in "/")
    int64_t index = 0;    // position in the archive's directory
    uint64_t size = 0;    // uncompressed size as the directory records it
    bool compressed = false;
};

// How entry names are decoded. Utf8 takes the stored bytes as UTF-8, whatever the flag says;
// Guess follows the archive's UTF-8 flag and otherwise converts from code page 437.
enum class ZipNameEncoding { Utf8, Guess };

class ZipEntryStream;

class ZipArchive {
public:
    // Largest entry the reader inflates into memory.
    static constexpr uint64_t kMaxEntrySize = uint64_t{512} << 20;

    // Throws IoError naming the path and libzip's reason.
    static ZipArchive OpenFile(const std::string& path,
                               ZipNameEncoding encoding = ZipNameEncoding::Utf8);
    // Throws IoError with libzip's reason; the archive keeps the bytes.
    static ZipArchive OpenMemory(std::vector<uint8_t> bytes,
                                 ZipNameEncoding encoding = ZipNameEncoding::Utf8);

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // Every entry in directory order.
    const std::vector<ZipEntryInfo>& entries() const;
    // Index of the entry with exactly this name.
    std::optional<int64_t> Find(std::string_view name) const;
    // The whole uncompressed entry; throws IoError for a bad index, an entry over kMaxEntrySize,
    // a short read or a checksum mismatch.
    std::vector<uint8_t> Read(int64_t index) const;
    // A stream over the entry (inflating a compressed one); throws IoError like Read.
    ZipEntryStream OpenStream(int64_t index) const;

    struct State;

private:
    explicit ZipArchive(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;  // shared with the streams opened from it
};

// Sequential reader of one entry; keeps the archive state it reads from alive.
class ZipEntryStream {
public:
    ZipEntryStream(ZipEntryStream&&) noexcept;
    ZipEntryStream& operator=(ZipEntryStream&&) noexcept;
    ~ZipEntryStream();

    // Up to out.size() bytes; 0 at the end. Throws IoError on a read or checksum failure.
    size_t Read(std::span<uint8_t> out);
    // Everything that is left, bounded by the recorded size.
    std::vector<uint8_t> ReadToEnd();
    uint64_t size() const { return size_; }

    struct Impl;

private:
    friend class ZipArchive;
    ZipEntryStream(std::unique_ptr<Impl> impl, uint64_t size);
    std::unique_ptr<Impl> impl_;
    uint64_t size_ = 0;
};

enum class ZipCompression { Store, Deflate };

// Writes a new archive to a temporary file beside the target and renames it over the target on
// Commit, so a failed write never leaves a half archive under the final name.
class ZipWriter {
public:
    explicit ZipWriter(std::string path);  // throws IoError
    ZipWriter(ZipWriter&&) noexcept;
    ~ZipWriter();  // discards the archive unless committed

    void Add(std::string_view name, std::vector<uint8_t> bytes,
             ZipCompression compression = ZipCompression::Deflate);
    void AddDirectory(std::string_view name);
    void Commit();  // throws IoError

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
