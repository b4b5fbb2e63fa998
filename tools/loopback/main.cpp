// gamehost-loopback gateway|cdn CONFIG: runs one loopback server from a JSON configuration until
// interrupted (SIGINT or SIGTERM), writing its log as JSON lines.
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/loopback/LoopbackConfig.h"

namespace {

// The log's lines come from the server's I/O thread.
class LineWriter {
public:
    // An empty path opens no file, and Write then falls back to standard output. Append mode keeps
    // the lines of earlier runs.
    explicit LineWriter(const std::filesystem::path& path) {
        if (!path.empty()) {
            file_.open(path, std::ios::app);
            if (!file_) {
                throw std::runtime_error(path.string() + ": cannot be opened for the log");
            }
        }
    }
    void Write(const std::string& line) {
        // Held through the write and the flush, so lines from different threads cannot mix;
        // flushing each line lets a reader follow the log while the server runs.
        std::lock_guard lock(mutex_);
        std::ostream& out = file_.is_open() ? static_cast<std::ostream&>(file_) : std::cout;
        out << line << '\n' << std::flush;
    }

private:
    std::mutex mutex_;
    std::ofstream file_;
};

int Usage() {
    std::fprintf(stderr, "usage: gamehost-loopback gateway|cdn CONFIG\n");
    return 2;
}

// Blocked before any server thread starts, so only sigwait sees them.
sigset_t StopSignals() {
    // New threads inherit the signal mask of the thread that creates them, so Run calls this
    // before it makes a server. A thread with these signals unblocked could receive one, and the
    // default action would end the process before Stop ran.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Blocks until either signal arrives. Which one it was is dropped, because both mean the same
// orderly stop.
void WaitForStop(const sigset_t& signals) {
    int signal = 0;
    sigwait(&signals, &signal);
}

int Run(const std::string& kind, const std::filesystem::path& configPath) {
    const std::string text = loopback::ReadConfigFile(configPath);
    const auto base = configPath.parent_path();
    const sigset_t signals = StopSignals();
    if (kind == "gateway") {
        auto config = loopback::ParseGatewayConfig(text, base);
        // Declared before the gateway and so destroyed after it: the log sink holds a reference to
        // the writer, which must outlive any call from the server.
        LineWriter writer(config.log);
        loopback::Gateway gateway(std::move(config.options));
        gateway.SetLogSink([&writer](const loopback::GatewayConnectionLog& entry) {
            writer.Write(loopback::ToJsonLine(entry));
        });
        gateway.Start();
        std::printf("gateway listening on %s\n", gateway.endpoint().c_str());
        // Output to a pipe is buffered, so without this flush a program that started the server
        // would not see the endpoint while the wait below blocks.
        std::fflush(stdout);
        WaitForStop(signals);
        gateway.Stop();
        return 0;
    }
    // Reached only for "cdn", since main turns away any other kind. The order of writer, sink,
    // start and stop matches the gateway's.
    auto config = loopback::ParseCdnConfig(text, base);
    LineWriter writer(config.log);
    loopback::Cdn cdn(std::move(config.options));
    cdn.SetLogSink([&writer](const loopback::CdnRequestLog& entry) {
        writer.Write(loopback::ToJsonLine(entry));
    });
    cdn.Start();
    for (std::size_t host = 0; host < cdn.hostCount(); ++host) {
        std::printf("CDN host %zu listening on %s\n", host, cdn.baseUrl(host).c_str());
    }
    std::fflush(stdout);
    WaitForStop(signals);
    cdn.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const std::string kind = argv[1];
    // Checked here because Run treats whatever is not "gateway" as a CDN. Exit codes are 2 for
    // wrong usage, 1 for an exception and 0 after a signalled stop.
    if (kind != "gateway" && kind != "cdn") {
        return Usage();
    }
    try {
        return Run(kind, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gamehost-loopback: %s\n", error.what());
        return 1;
    }
}
