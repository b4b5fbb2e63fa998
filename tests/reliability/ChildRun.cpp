/*
 * Builds the child's arguments and environment, forks, and gathers the output through one pipe
 * until that closes or the time limit passes; then it waits for the child and turns the wait
 * status into a ChildEnd.
 */
#include "tests/reliability/ChildRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace reliability {

// The program goes to execve as a path, so PATH is not searched; one that cannot be started shows
// up as exit code 127.
ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& environment, int limitSeconds) {
    // Built before the fork: the child only execs.
    std::vector<std::string> entries;
    // An inherited variable that the caller also sets is left out here, so the child does not see
    // two values for it.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (environment.count(name) == 0) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : environment) {
        entries.push_back(name + "=" + value);
    }
    // Holds pointers into entries, which must not change from here until the exec.
    std::vector<char*> envp;
    for (auto& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argStore) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipes[2];
    if (pipe(pipes) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(pipes[1], 1);
        dup2(pipes[1], 2);
        close(pipes[0]);
        close(pipes[1]);
        execve(program.c_str(), argv.data(), envp.data());
        // Ends the forked copy without running the parent's exit handlers or flushing its copied
        // output buffers.
        _exit(127);
    }
    // If the parent kept this end open, read would never report the end of the output.
    close(pipes[1]);
    ChildEnd end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            end.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fd{pipes[0], POLLIN, 0};
        // Nothing arrived in time or a signal interrupted the wait; the loop works out the time
        // left again.
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        const ssize_t n = read(pipes[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        end.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipes[0]);
    int status = 0;
    // Also reaps a child killed at the limit, which then normally reports SIGKILL along with
    // timedOut.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

}  // namespace reliability
