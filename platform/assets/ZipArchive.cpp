/*
 * Wraps libzip handles in owning types for reading and writing archives. Opening an archive builds
 * an index of its directory once; Find, entries and OpenStream then work from that index, and Read
 * is a stream read to its end. Streams share the archive's state, so they may outlive the
 * ZipArchive they came from. A writer collects entries in memory and hands them to libzip, which
 * writes the archive on Commit; a writer destroyed before that discards its work.
 */
#include "platform/assets/ZipArchive.h"

#include <zip.h>

#include <unordered_map>

#include "platform/core/Errors.h"

namespace engine {

// Owned through a shared_ptr by the archive and its streams. An opening that throws halfway also
// drops it, which closes the handle.
struct ZipArchive::State {
    zip_t* zip = nullptr;
    std::vector<uint8_t> bytes;  // the archive itself when opened from memory
    zip_flags_t nameFlags = ZIP_FL_ENC_RAW;
    // Position equals libzip's entry index, which OpenStream relies on.
    std::vector<ZipEntryInfo> entries;
    std::unordered_map<std::string, int64_t> byName;  // first entry of each name

    ~State() {
        // This body runs before the members are destroyed, so `bytes` is still there while libzip
        // lets go of it.
        if (zip != nullptr) {
            zip_discard(zip);  // read-only: nothing to write back
        }
    }
};

namespace {

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied, as the text may belong to the error object released on the next line.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

zip_flags_t FlagsOf(ZipNameEncoding encoding) {
    return encoding == ZipNameEncoding::Utf8 ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_GUESS;
}

void IndexEntries(ZipArchive::State& state, const std::string& what) {
    const zip_int64_t count = zip_get_num_entries(state.zip, 0);
    if (count < 0) {
        throw IoError(what + ": cannot read the zip directory");
    }
    state.entries.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(state.zip, static_cast<zip_uint64_t>(i), state.nameFlags, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0) {
            throw IoError(what + ": bad zip directory entry " + std::to_string(i) + ": " +
                          zip_strerror(state.zip));
        }
        ZipEntryInfo info;
        info.name = stat.name;
        info.index = i;
        // "img/" is a directory and "img/a.png" a file; an empty name counts as neither file nor
        // directory path.
        info.isFile = !info.name.empty() && info.name.back() != '/';
        // A size the directory does not give becomes 0, so a stream over such an entry throws as
        // soon as data arrives.
        info.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        info.compressed =
            (stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method != ZIP_CM_STORE;
        // Keeps the first of equal names: with "a.txt" at 3 and 7, Find gives 3, and 7 stays
        // reachable by index. Must come before info is moved from.
        state.byName.try_emplace(info.name, i);
        state.entries.push_back(std::move(info));
    }
}

}  // namespace

ZipArchive::ZipArchive(std::shared_ptr<State> state) : state_(std::move(state)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

ZipArchive ZipArchive::OpenFile(const std::string& path, ZipNameEncoding encoding) {
    auto state = std::make_shared<State>();
    state->nameFlags = FlagsOf(encoding);
    int code = 0;
    state->zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (state->zip == nullptr) {
        throw IoError("cannot open zip archive " + path + ": " + ErrorText(code));
    }
    IndexEntries(*state, path);
    return ZipArchive(std::move(state));
}

ZipArchive ZipArchive::OpenMemory(std::vector<uint8_t> bytes, ZipNameEncoding encoding) {
    auto state = std::make_shared<State>();
    state->nameFlags = FlagsOf(encoding);
    // Moved into the state before the source is made, since libzip keeps the pointer and does not
    // copy the data.
    state->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(state->bytes.data(), state->bytes.size(), 0, &error);
    if (source == nullptr) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw IoError("cannot read zip archive from memory: " + text);
    }
    state->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (state->zip == nullptr) {
        // libzip takes over the source only when opening succeeds; after a failure it is still
        // ours to free.
        zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw IoError("cannot read zip archive from memory: " + text);
    }
    zip_error_fini(&error);
    IndexEntries(*state, "zip archive in memory");
    return ZipArchive(std::move(state));
}

const std::vector<ZipEntryInfo>& ZipArchive::entries() const {
    return state_->entries;
}

std::optional<int64_t> ZipArchive::Find(std::string_view name) const {
    auto it = state_->byName.find(std::string(name));
    if (it == state_->byName.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<uint8_t> ZipArchive::Read(int64_t index) const {
    return OpenStream(index).ReadToEnd();
}

struct ZipEntryStream::Impl {
    std::shared_ptr<ZipArchive::State> archive;
    zip_file_t* file = nullptr;
    std::string name;
    uint64_t read = 0;

    // Closes the entry before the `archive` member gives up its share, so the zip handle outlives
    // the file opened from it.
    ~Impl() {
        if (file != nullptr) {
            zip_fclose(file);
        }
    }
};

ZipEntryStream ZipArchive::OpenStream(int64_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= state_->entries.size()) {
        throw IoError("zip entry index out of range: " + std::to_string(index));
    }
    const ZipEntryInfo& info = state_->entries[static_cast<size_t>(index)];
    // Judges the recorded size before anything is inflated. ZipEntryStream::Read then holds the
    // real data to that size, so an understated size does not get round the limit.
    if (info.size > kMaxEntrySize) {
        throw IoError("zip entry too large: " + info.name + " (" + std::to_string(info.size) +
                      " bytes)");
    }
    auto impl = std::make_unique<ZipEntryStream::Impl>();
    impl->archive = state_;
    impl->name = info.name;
    impl->file = zip_fopen_index(state_->zip, static_cast<zip_uint64_t>(index), 0);
    if (impl->file == nullptr) {
        throw IoError("cannot open zip entry " + info.name + ": " + zip_strerror(state_->zip));
    }
    return ZipEntryStream(std::move(impl), info.size);
}

ZipEntryStream::ZipEntryStream(std::unique_ptr<Impl> impl, uint64_t size)
    : impl_(std::move(impl)), size_(size) {}
// Defaulted here, where Impl is complete, because unique_ptr needs its destructor.
ZipEntryStream::ZipEntryStream(ZipEntryStream&&) noexcept = default;
ZipEntryStream& ZipEntryStream::operator=(ZipEntryStream&&) noexcept = default;
ZipEntryStream::~ZipEntryStream() = default;

size_t ZipEntryStream::Read(std::span<uint8_t> out) {
    // An empty span also returns 0, which therefore does not mean the end of the entry.
    if (out.empty()) {
        return 0;
    }
    const zip_int64_t got = zip_fread(impl_->file, out.data(), out.size());
    if (got < 0) {
        throw IoError("cannot read zip entry " + impl_->name + ": " +
                      zip_file_strerror(impl_->file));
    }
    // Counts from the start of the entry over all calls. With a recorded size of 10, a read of 8
    // passes and a further 4 makes 12 and throws.
    impl_->read += static_cast<uint64_t>(got);
    if (impl_->read > size_) {
        throw IoError("zip entry " + impl_->name + " holds more than its recorded size");
    }
    return static_cast<size_t>(got);
}

std::vector<uint8_t> ZipEntryStream::ReadToEnd() {
    std::vector<uint8_t> bytes;
    // The min keeps the unsigned subtraction from wrapping once more than size_ has been read.
    const uint64_t left = size_ - std::min(size_, impl_->read);
    // Reserves at most 16 MiB up front, so a large recorded size alone does not claim memory; the
    // vector grows as data really arrives.
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(left, uint64_t{16} << 20)));
    uint8_t chunk[64 * 1024];
    for (;;) {
        const size_t got = Read(chunk);
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // Compares the running total, not this call's bytes: after 30 of 100 bytes were read earlier,
    // 70 are returned and the total is still 100.
    if (impl_->read != size_) {
        throw IoError("zip entry " + impl_->name + " is shorter than its recorded size");
    }
    return bytes;
}

struct ZipWriter::State {
    std::string path;
    zip_t* zip = nullptr;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers;  // alive until zip_close

    ~State() {
        if (zip != nullptr) {
            zip_discard(zip);
        }
    }
};

ZipWriter::ZipWriter(std::string path) : state_(std::make_unique<State>()) {
    state_->path = std::move(path);
    int code = 0;
    state_->zip = zip_open(state_->path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (state_->zip == nullptr) {
        throw IoError("cannot create zip archive " + state_->path + ": " + ErrorText(code));
    }
}

ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

void ZipWriter::Add(std::string_view name, std::vector<uint8_t> bytes, ZipCompression compression) {
    auto buffer = std::make_unique<std::vector<uint8_t>>(std::move(bytes));
    // The final 0 leaves the memory ours: libzip reads it as late as zip_close, which is why the
    // buffer is kept in the state.
    zip_source_t* source = zip_source_buffer(state_->zip, buffer->data(), buffer->size(), 0);
    if (source == nullptr) {
        throw IoError("cannot add zip entry " + std::string(name) + ": " +
                      zip_strerror(state_->zip));
    }
    const std::string entry(name);
    // Without an overwrite flag libzip refuses a name that is already in the archive. On success
    // it owns the source; on failure the source is freed here.
    const zip_int64_t index = zip_file_add(state_->zip, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw IoError("cannot add zip entry " + entry + ": " + zip_strerror(state_->zip));
    }
    const zip_int32_t method = compression == ZipCompression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(state_->zip, static_cast<zip_uint64_t>(index), method, 0) != 0) {
        throw IoError("cannot set compression of zip entry " + entry + ": " +
                      zip_strerror(state_->zip));
    }
    state_->buffers.push_back(std::move(buffer));
}

void ZipWriter::AddDirectory(std::string_view name) {
    const std::string entry(name);
    if (zip_dir_add(state_->zip, entry.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        throw IoError("cannot add zip directory " + entry + ": " + zip_strerror(state_->zip));
    }
}

void ZipWriter::Commit() {
    // The buffers are read, compressed and written here. A failed close leaves the handle valid,
    // so its error text can be read and ~State can discard it.
    if (zip_close(state_->zip) != 0) {
        std::string text = zip_strerror(state_->zip);
        throw IoError("cannot write zip archive " + state_->path + ": " + text);
    }
    // The close has freed the handle; null keeps ~State from discarding it again. Commit therefore
    // comes last, after every Add.
    state_->zip = nullptr;
    state_->buffers.clear();
}

}  // namespace engine
