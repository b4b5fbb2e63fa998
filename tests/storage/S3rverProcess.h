// The independent object-storage server of the end-to-end runs: s3rver (npm, pinned by the
// checked-in package-lock.json, installed into the build tree by `npm ci --ignore-scripts`) run
// with node on 127.0.0.1 at an ephemeral port, with a fresh folder and one configured bucket.
// Started by the test, stopped (and waited for) when it goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace storage_test {

class S3rverProcess {
public:
    // Throws std::runtime_error when the server is not installed or does not report listening
    // within 30 s.
    S3rverProcess(const std::filesystem::path& folder, const std::string& bucket) {
        const std::filesystem::path script =
            std::filesystem::path(GAMEHOST_S3RVER_DIR) / "node_modules/s3rver/bin/s3rver.js";
        if (!std::filesystem::is_regular_file(script)) {
            throw std::runtime_error("s3rver is not installed at " + script.string() +
                                     " (the build installs it with npm ci)");
        }
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeFds[1], 1);
            ::dup2(pipeFds[1], 2);
            ::execlp("node", "node", script.c_str(), "-d", folder.c_str(), "-a", "127.0.0.1",
                     "-p", "0", "--configure-bucket", bucket.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
        if (pid_ < 0) throw std::runtime_error("fork failed");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const std::string mark = "S3rver listening on 127.0.0.1:";
        while (port_ == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                Stop();
                throw std::runtime_error("s3rver did not start: " + output_);
            }
            char buffer[512];
            const ssize_t got = ::read(out_, buffer, sizeof buffer);
            if (got <= 0) {
                Stop();
                throw std::runtime_error("s3rver ended: " + output_);
            }
            output_.append(buffer, static_cast<std::size_t>(got));
            const std::size_t at = output_.find(mark);
            const std::size_t end = at == std::string::npos ? at : output_.find_first_not_of(
                                                                       "0123456789", at + mark.size());
            if (at != std::string::npos && end != std::string::npos) {
                port_ = std::stoi(output_.substr(at + mark.size(), end - at - mark.size()));
            }
        }
    }
    ~S3rverProcess() { Stop(); }
    S3rverProcess(const S3rverProcess&) = delete;
    S3rverProcess& operator=(const S3rverProcess&) = delete;

    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string output_;
};

}  // namespace storage_test
