// The persistent key-value preference store: integers, floats and strings by key, kept in one
// JSON file, <data>/shared_prefs/preferences.json (format in docs/preferences.md). The file is
// read when the store opens and replaced atomically by Save: a crash during a save leaves the
// previous file whole. A file that cannot be read is moved aside, reported in the log and the
// store starts empty. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Preferences {
public:
    static constexpr std::string_view kFolderName = "shared_prefs";
    static constexpr std::string_view kFileName = "preferences.json";

    // A memory-only store: nothing is read or written (Save keeps the values in memory).
    Preferences() = default;
    // The store of a data folder, loaded from its file when there is one.
    explicit Preferences(const std::filesystem::path& dataFolder);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A value stored under another type reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Keys and string values must be valid UTF-8 (ArgumentError otherwise); a set replaces a
    // value of any type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value: a temporary file in the same folder, flushed to disk, renamed over
    // the old file. Throws IoError when the values could not be stored; the old file is then
    // unchanged.
    void Save();

    // The file of this store (empty for a memory-only store).
    const std::filesystem::path& file() const { return file_; }

    // The process-wide store; memory-only until OpenShared names the data folder.
    static Preferences& Shared();
    static void OpenShared(const std::filesystem::path& dataFolder);

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Load();
    void KeepAside(const std::string& reason);

    mutable std::mutex mutex_;  // guards values_ and keepAside_
    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path file_;
    // The file on disk could not be read and must be moved aside before a save replaces it.
    bool keepAside_ = false;
};

}  // namespace engine
