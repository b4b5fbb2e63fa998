// The bundle-path recorder: while switched on, writes every bundle path requested through
// PathMgr.getAssetBundle once (lower-cased, in order of first request) to "_FileRecordList.txt"
// in the persistent data directory, flushing each line at once.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class FileRecordMgr {
public:
    enum class RecordType { Close = 0, Rewrite = 1, Append = 2 };

    // Made on first use; creates the persistent data directory when it is missing.
    static FileRecordMgr& Inst();
    // Drops the recorder (tests only).
    static void ResetInstance();

    bool IsRecord() const { return _isRecord; }
    void IsRecord(bool record) { _isRecord = record; }

    // Throws engine::IoError when the record file cannot be opened or removed.
    void Init(RecordType type);
    void Init(int type);
    void Clear();
    // Throws engine::IoError when the line cannot be written.
    void CollectRes(const std::string& path);

    const std::string& recordFilePath() const { return _recordFilePath; }

    ~FileRecordMgr();

private:
    FileRecordMgr();
    void Open(const char* mode);
    void CloseWriter();

    bool _isRecord = false;
    std::vector<std::string> _fileList;
    std::FILE* _streamWriter = nullptr;
    const std::string _recordFileName = "_FileRecordList.txt";
    std::string _recordFilePath;
};
