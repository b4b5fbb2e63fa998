// Preferences store. Contract of Save: the JSON text goes to "<file>.tmp" in the same folder,
// which is written completely, fsync'ed and closed before rename() puts it in place, and the
// folder is fsync'ed after; any failure before the rename removes the temporary file and leaves
// the old file as it was. A "<file>.tmp" found when the store opens is the remains of a save that
// never reached its rename, so it is removed unread.
#include "platform/assets/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Save writes this number and Load accepts no other, so raising it makes Load set aside the files
// written before.
constexpr int kFormat = 1;
// 64 * 1048576 = 67108864 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Covers ".corrupt" and ".corrupt-1" to ".corrupt-999".
constexpr int kMaxAsideNames = 1000;

// Decodes each sequence by hand: the lead byte gives the length and the first bits, and each
// following byte adds six more. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is
// accepted. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t codePoint;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            codePoint = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            codePoint = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            codePoint = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by length; entries 0 and 1 are unused because one-byte characters have already
        // gone on. A value below the minimum was written longer than needed, as C0 80 for 0; ED A0
        // 80 gives the surrogate 0xD800 and is refused too.
        static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kMinimum[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The JSON library's dump throws on a string that is not UTF-8, so a bad key or value let in here
// would make Save fail for as long as it is stored.
void RequireUtf8(std::string_view text, const char* what) {
    if (!IsValidUtf8(text)) {
        throw ArgumentError(std::string("Preferences: the ") + what + " is not valid UTF-8");
    }
}

// JSON has no number for NaN or the infinities and the library would write null, so they travel as
// texts that FloatFromJson turns back. Finite values widen to double exactly.
json FloatToJson(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

// False when the JSON value is no float of ours.
bool FloatFromJson(const json& value, float& out) {
    if (value.is_number()) {
        const std::optional<float> number = FiniteFloat(value.get<double>());
        if (!number) {
            return false;
        }
        out = *number;
        return true;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (text == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (text == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Writes all of text to fd; false with errno set on failure.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the text: if 4096 of 10000 bytes went out, the loop goes on
        // with the remaining 5904.
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Writes text to tmp completely and durably, then renames it over file. Throws IoError after
// removing tmp when any step before the rename fails.
void ReplaceAtomically(const std::filesystem::path& file, const std::filesystem::path& tmp,
                       std::string_view text) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw IoError("Preferences: cannot create " + tmp.string() + ": " + ErrnoText(errno));
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Kept now because close and unlink may change errno. The descriptor is closed even after a
    // failure, and a close error counts only when nothing failed earlier, so the message names the
    // first cause.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        throw IoError("Preferences: cannot save " + file.string() + ": " + ErrnoText(error));
    }
    // Make the rename itself durable.
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failed flush is only logged; throwing would report a
    // save that did happen as failed.
    if (dir < 0 || ::fsync(dir) != 0) {
        Log::Warning("Preferences: could not flush the folder of " + file.string());
    }
    if (dir >= 0) {
        ::close(dir);
    }
}

}  // namespace

Preferences::Preferences(const std::filesystem::path& dataFolder)
    : file_(dataFolder / kFolderName / kFileName) {
    Load();
}

// Takes no lock: the constructor runs before another thread can use the object, and OpenShared
// already holds mutex_. Entries gather in loaded and reach values_ only after the last one is
// accepted, so a single bad entry sets the whole file aside and none of it is used. A missing file
// leaves the store empty without an error.
void Preferences::Load() {
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    std::error_code error;
    if (std::filesystem::is_regular_file(tmp, error)) {
        std::filesystem::remove(tmp, error);
        Log::Warning("Preferences: removed the unfinished save " + tmp.string());
    }
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    auto size = std::filesystem::file_size(file_, error);
    if (error) {
        KeepAside("it cannot be read (" + error.message() + ")");
        return;
    }
    if (size > kMaxFileBytes) {
        KeepAside("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A failed open shows here. An empty file does not: inserting no characters marks content as
    // failed, not in, and the empty text is then refused by the parse.
    if (!in) {
        KeepAside("it cannot be read");
        return;
    }
    const std::string text = content.str();
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        KeepAside("it is not a JSON object");
        return;
    }
    auto format = root.find("format");
    auto entries = root.find("entries");
    if (format == root.end()) {
        KeepAside("it lacks the format number");
        return;
    }
    if (*format != kFormat) {
        KeepAside("its format number " + format->dump() + " is not one this program reads (" +
                  std::to_string(kFormat) + ")");
        return;
    }
    if (entries == root.end() || !entries->is_object()) {
        KeepAside("it lacks the entries");
        return;
    }
    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [key, entry] : entries->items()) {
        auto type = entry.is_object() ? entry.find("type") : entry.end();
        auto value = entry.is_object() ? entry.find("value") : entry.end();
        if (type == entry.end() || value == entry.end() || !type->is_string()) {
            KeepAside("the entry \"" + key + "\" is malformed");
            return;
        }
        float f;
        // The range is compared on the JSON value because get<int32_t> narrows without a check:
        // 2147483648 would come out as -2147483648.
        if (*type == "int" && value->is_number_integer() &&
            *value >= std::numeric_limits<int32_t>::min() &&
            *value <= std::numeric_limits<int32_t>::max()) {
            loaded.emplace(key, value->get<int32_t>());
        } else if (*type == "float" && FloatFromJson(*value, f)) {
            loaded.emplace(key, f);
        } else if (*type == "string" && value->is_string()) {
            loaded.emplace(key, value->get<std::string>());
        } else {
            KeepAside("the entry \"" + key + "\" has a bad type or value");
            return;
        }
    }
    values_ = std::move(loaded);
}

// Moves the unreadable file to the first free "<file>.corrupt[-N]" so nothing is lost; when
// that fails the file stays and keepAside_ makes Save retry before it writes.
void Preferences::KeepAside(const std::string& reason) {
    values_.clear();
    keepAside_ = true;
    std::error_code error;
    for (int n = 0; n < kMaxAsideNames; ++n) {
        std::filesystem::path aside = file_;
        aside += n == 0 ? std::string(".corrupt") : ".corrupt-" + std::to_string(n);
        // rename replaces an existing target on POSIX, so a taken name must be skipped here to
        // keep the files set aside earlier.
        if (std::filesystem::exists(aside, error) || error) {
            continue;
        }
        std::filesystem::rename(file_, aside, error);
        if (!error) {
            keepAside_ = false;
            Log::Error("Preferences: " + file_.string() + " was not loaded because " + reason +
                       "; it is kept as " + aside.string() + " and the preferences start empty");
            return;
        }
        break;
    }
    Log::Error("Preferences: " + file_.string() + " was not loaded because " + reason +
               " and could not be moved aside" + (error ? " (" + error.message() + ")" : ""));
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    // Types are not converted: after SetFloat("volume", 1), GetInt("volume", 5) returns 5.
    const auto* value = std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

// Returns a copy, so the result stays valid when another thread changes the entry after the lock
// is released.
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

// The setters change memory only; the file follows at the next Save. A value replaces whatever the
// key held, even of another type. The key is checked before the lock, so a refused call changes
// nothing.
void Preferences::SetInt(std::string_view key, int32_t value) {
    RequireUtf8(key, "key");
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    RequireUtf8(key, "key");
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    RequireUtf8(key, "key");
    RequireUtf8(value, "value");
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void Preferences::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

// mutex_ stays locked through the disk writes and flushes, so readers and writers on other threads
// wait until the save ends.
void Preferences::Save() {
    std::lock_guard lock(mutex_);
    if (file_.empty()) {
        return;  // memory-only store
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        throw IoError("Preferences: cannot create " + file_.parent_path().string() + ": " +
                      error.message());
    }
    if (keepAside_) {
        KeepAside("it could not be read");
        if (keepAside_) {
            throw IoError("Preferences: " + file_.string() +
                          " could not be read nor moved aside; it is not overwritten");
        }
    }
    // Made an object explicitly: a default json is null, and with no values that would be written
    // as "entries": null, which Load refuses.
    json entries = json::object();
    for (const auto& [key, value] : values_) {
        json entry;
        if (const auto* i = std::get_if<int32_t>(&value)) {
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const auto* f = std::get_if<float>(&value)) {
            // The type tag tells a float NaN, written as the text "NaN", from a string with the
            // same letters.
            entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        } else {
            entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
        entries[key] = std::move(entry);
    }
    json root = {{"format", kFormat}, {"entries", std::move(entries)}};
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    ReplaceAtomically(file_, tmp, root.dump(1, '\t') + "\n");
}

// Starts without a file: until OpenShared gives it one, values live in memory and Save writes
// nothing.
Preferences& Preferences::Shared() {
    static Preferences shared;
    return shared;
}

// Switches the same object to another folder, so references from Shared() stay valid. Values not
// yet saved are dropped. The lock covers the reset and the load, so other threads see either the
// old store or the new one.
void Preferences::OpenShared(const std::filesystem::path& dataFolder) {
    Preferences& shared = Shared();
    std::lock_guard lock(shared.mutex_);
    shared.values_.clear();
    // Left set, the flag of the former file would make Save set the new one aside.
    shared.keepAside_ = false;
    shared.file_ = dataFolder / kFolderName / kFileName;
    shared.Load();
}

}  // namespace engine
