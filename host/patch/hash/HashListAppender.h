// The per-group append writer of a cached hash list: opened in append mode on the first line
// (the file is created when missing), flushed after every line so that another reader sees the
// line at once, and closed on request. Close it before the list is rewritten: a rewrite puts a
// new file in place, and an open writer would go on appending to the replaced one.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace DramSel::CarvoskRuntime {

class HashListAppender {
public:
    explicit HashListAppender(std::string path) : path_(std::move(path)) {}
    ~HashListAppender() { Close(); }
    HashListAppender(const HashListAppender&) = delete;
    HashListAppender& operator=(const HashListAppender&) = delete;

    // Writes filePath + "," + size + "," + md5 + "\n". Throws engine::IoError when the file
    // cannot be opened or the line cannot be written.
    void Append(std::string_view filePath, std::string_view size, std::string_view md5);
    // Does nothing when not open.
    void Close();

    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace DramSel::CarvoskRuntime
