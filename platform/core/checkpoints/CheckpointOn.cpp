// The checkpoints of the test trees: a pass counter per name, the kill setting and the log.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/Checkpoint.h"

namespace engine {
namespace {

struct Settings {
    std::string killName;  // empty: no kill
    unsigned long long killPass = 1;
    int logFd = -1;
    std::mutex mutex;  // guards passes and orders the log's lines
    // The transparent comparison lets Checkpoint look up a string_view without building a string
    // for each pass.
    std::map<std::string, unsigned long long, std::less<>> passes;
};

// A bad setting is reported and ignored: the test that set it sees the process live on.
void ReadKillAt(Settings& settings) {
    const char* value = std::getenv("GAMEHOST_KILL_AT");
    if (value == nullptr || *value == '\0') {
        return;
    }
    std::string_view text(value);
    // The last '#' splits the setting: "save#3" kills at the third pass of "save", and "a#b#2" at
    // the second pass of "a#b". Without a '#' the whole text is the name and the first pass kills.
    const size_t hash = text.rfind('#');
    if (hash != std::string_view::npos) {
        const std::string_view count = text.substr(hash + 1);
        unsigned long long pass = 0;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), pass);
        // from_chars takes no sign or leading space and reports overflow, and the end test refuses
        // trailing text such as "3x". Returning here leaves killName empty.
        if (error != std::errc() || end != count.data() + count.size() || pass == 0) {
            std::fprintf(stderr, "GAMEHOST_KILL_AT: the pass after '#' must be a positive number: %s\n",
                         value);
            return;
        }
        settings.killPass = pass;
        text = text.substr(0, hash);
    }
    settings.killName = std::string(text);
}

// The environment is read once, at the first checkpoint, so later changes to it have no effect.
// Initialisation of the static is thread-safe.
Settings& Current() {
    static Settings* settings = [] {
        auto* read = new Settings();  // never freed: checkpoints may pass during exit
        ReadKillAt(*read);
        if (const char* log = std::getenv("GAMEHOST_CHECKPOINT_LOG"); log != nullptr && *log) {
            // O_APPEND without truncation lets a restarted process add to the log of the one that
            // was killed. A failed open leaves logFd negative, which turns logging off.
            read->logFd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (read->logFd < 0) {
                std::fprintf(stderr, "GAMEHOST_CHECKPOINT_LOG: cannot open %s\n", log);
            }
        }
        return read;
    }();
    return *settings;
}

// write may take only part of the line, so the loop goes on from done and repeats an interrupted
// call. Any other failure drops the rest silently.
void AppendLine(int fd, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t put = ::write(fd, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        done += static_cast<size_t>(put);
    }
}

}  // namespace

void Checkpoint(std::string_view name) {
    Settings& settings = Current();
    std::lock_guard lock(settings.mutex);
    auto found = settings.passes.find(name);
    if (found == settings.passes.end()) {
        found = settings.passes.emplace(std::string(name), 0).first;
    }
    const unsigned long long pass = ++found->second;
    // The line is written before the kill test, so the log also names the pass at which the
    // process dies.
    if (settings.logFd >= 0) {
        AppendLine(settings.logFd, std::string(name) + "\n");
    }
    if (pass == settings.killPass && name == settings.killName) {
        ::kill(::getpid(), SIGKILL);
        // Keeps this thread from running past the checkpoint until the signal takes effect. The
        // mutex stays held, so other threads cannot pass a checkpoint either.
        for (;;) {
            ::pause();
        }
    }
}

bool CheckpointsEnabled() {
    return true;
}

}  // namespace engine
