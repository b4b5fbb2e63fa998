// What the loopback server tests share: a reader thread that keeps reading a server's log
// while a test runs (so ThreadSanitizer sees the log read against the I/O thread), a fresh
// folder per test, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace loopback_test {

class LogReader {
public:
    explicit LogReader(std::function<void()> read)
        : thread_([this, read = std::move(read)] {
              while (!stop_) {
                  read();
                  std::this_thread::yield();
              }
          }) {}
    ~LogReader() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline std::filesystem::path TestFolder(const std::string& prefix) {
    auto folder = std::filesystem::temp_directory_path() /
                  (prefix + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace loopback_test
