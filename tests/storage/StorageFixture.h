// What the storage tests share: marker credentials, a loopback storage server checking them,
// the wall clock fixed to a chosen UTC instant, and runs of the curl program (libcurl's own
// signer, the independent reference).
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

#include "platform/core/WallClock.h"
#include "tools/loopback/StorageServer.h"

namespace storage_test {

// The engine log's lines, from whichever thread wrote them.
class SharedLogCapture {
public:
    SharedLogCapture() {
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
            if (type == engine::LogType::Exception) {
                ++exceptions_;
            }
        });
    }
    ~SharedLogCapture() { engine::Log::SetWriter({}); }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int exceptions() const {
        std::lock_guard lock(mutex_);
        return exceptions_;
    }
    bool Contains(std::string_view part) const {
        for (const std::string& line : lines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int exceptions_ = 0;
};


inline constexpr const char* kKeyId = "AKIDMARKER";
inline constexpr const char* kSecret = "SECRETMARKER";
inline constexpr const char* kToken = "TOKENMARKER";

inline loopback::StorageServerOptions MarkerServerOptions() {
    loopback::StorageServerOptions options;
    options.accessKeyId = kKeyId;
    options.accessKeySecret = kSecret;
    options.securityToken = kToken;
    return options;
}

// Fixes the wall clock so that universal time reads utcTicks.
inline void FixUtc(int64_t utcTicks) {
    engine::WallClock::UseSystemClock();
    const int64_t offset = engine::WallClock::NowTicks() - engine::WallClock::UtcNowTicks();
    // Rounded to whole minutes: the two reads above are a moment apart.
    const int64_t minute = engine::WallClock::kTicksPerSecond * 60;
    engine::WallClock::Fix(utcTicks + (offset + (offset >= 0 ? minute / 2 : -minute / 2)) /
                                          minute * minute);
}

// 2024-01-02 03:04:05 UTC.
inline int64_t SigningInstant() {
    return engine::WallClock::FromCivil({2024, 1, 2, 3, 4, 5, 0});
}

struct CurlRun {
    int exitCode = -1;
    std::string output;
};

// Runs the curl program with these arguments (each already quoted for the shell).
inline CurlRun RunCurl(const std::string& arguments) {
    CurlRun run;
    const std::string command = "curl --silent --show-error --max-time 20 " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        run.output.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe.release());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// curl's signer with a key pair, the s3 service of region us-east-1.
inline std::string CurlSigner(const std::string& keyId, const std::string& secret) {
    return "--aws-sigv4 'aws:amz:us-east-1:s3' --user '" + keyId + ":" + secret + "'";
}

}  // namespace storage_test
