/*
 * Keeps a text file of distinct lower-cased paths, one on each line. Init chooses whether the file
 * is extended, started afresh or closed; CollectRes then drops known paths and writes new ones
 * through the open writer. The flag, the list of known paths and the writer are separate state:
 * switching the flag off through IsRecord leaves the other two alone, while Clear resets those two
 * and leaves the flag.
 */
#include "host/shell/paths/FileRecordMgr.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Errors.h"
#include "platform/device/DeviceProfile.h"

namespace {

std::unique_ptr<FileRecordMgr>& Instance() {
    static std::unique_ptr<FileRecordMgr> instance;
    return instance;
}

}  // namespace

FileRecordMgr& FileRecordMgr::Inst() {
    auto& instance = Instance();
    if (!instance) {
        // The constructor is private, which rules out std::make_unique.
        instance.reset(new FileRecordMgr());
    }
    return *instance;
}

void FileRecordMgr::ResetInstance() {
    Instance().reset();
}

FileRecordMgr::FileRecordMgr() {
    const std::string& folder = engine::DeviceProfile::current().persistentDataPath;
    _recordFilePath = folder + "/" + _recordFileName;
    std::error_code error;
    // create_directories returns false for a folder that already exists as well as for a failure;
    // only the error code tells them apart.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
        throw engine::IoError("cannot create " + folder + ": " + error.message());
    }
}

FileRecordMgr::~FileRecordMgr() {
    CloseWriter();
}

void FileRecordMgr::CloseWriter() {
    if (_streamWriter != nullptr) {
        std::fclose(_streamWriter);
        _streamWriter = nullptr;
    }
}

void FileRecordMgr::Open(const char* mode) {
    CloseWriter();  // switching modes while a writer is open closes the old one first
    _streamWriter = std::fopen(_recordFilePath.c_str(), mode);
    if (_streamWriter == nullptr) {
        throw engine::IoError("cannot open " + _recordFilePath + ": " + std::strerror(errno));
    }
}

void FileRecordMgr::Init(RecordType type) {
    switch (type) {
        case RecordType::Append:
            // Stays set when Open throws, so the next new path in CollectRes tries to open the
            // file again.
            _isRecord = true;
            Open("ab");
            break;
        case RecordType::Rewrite: {
            _isRecord = true;
            // Closed before the removal, since some systems refuse to delete an open file. A file
            // that doesn't exist is no error for remove, so a first Rewrite passes.
            CloseWriter();
            std::error_code error;
            std::filesystem::remove(_recordFilePath, error);
            if (error) {
                throw engine::IoError("cannot remove " + _recordFilePath + ": " + error.message());
            }
            Open("wb");
            break;
        }
        case RecordType::Close:
            _isRecord = false;
            Clear();
            break;
    }
}

void FileRecordMgr::Init(int type) {
    // Other numbers are ignored and leave the recorder as it was.
    if (type >= 0 && type <= 2) {
        Init(static_cast<RecordType>(type));
    }
}

void FileRecordMgr::Clear() {
    _fileList.clear();
    CloseWriter();
}

void FileRecordMgr::CollectRes(const std::string& path) {
    if (!_isRecord) {
        return;
    }
    std::string lower = path;
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compares with the paths held in memory since the last Clear; the file itself is not read.
    if (std::find(_fileList.begin(), _fileList.end(), lower) != _fileList.end()) {
        return;
    }
    // Opened before the path joins the list, so a path whose open failed is still new at its next
    // request.
    if (_streamWriter == nullptr) {
        Open("ab");  // recording switched on through IsRecord alone: append to the file
    }
    _fileList.push_back(lower);
    const std::string line = lower + "\n";
    if (std::fwrite(line.data(), 1, line.size(), _streamWriter) != line.size() ||
        std::fflush(_streamWriter) != 0) {
        throw engine::IoError("cannot write " + _recordFilePath + ": " + std::strerror(errno));
    }
}
