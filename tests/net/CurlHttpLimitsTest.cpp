// The libcurl backend's limits and surroundings against loopback peers: the stall limit beside
// the whole-transfer time-out, the folders of download files, and proxy variables it ignores.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/NetTexts.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/LoopbackSocket.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/net/CurlFixture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpResponse;
using testing::LoopbackHttpServer;
using testing::PollUntil;

// Uses the worker-driven backend that SetUp installs. Start returns the transfer handle, for
// progress and abort, together with its result; Wait then blocks the test thread, which works
// because the completion needs no dispatcher run.
class CurlHttpLimitsTest : public testing::CurlFixture {
protected:
    void SetUp() override {
        StartUp("net-limits-", true);
    }

    // A transfer with worker delivery whose result the test waits for, bounded.
    struct Started {
        std::shared_ptr<HttpTransfer> transfer;
        // Shared so that Wait() can be called more than once on the same transfer, as the
        // held-body test does; a plain future gives its value up on the first get().
        std::shared_future<HttpResult> result;

        HttpResult Wait() const {
            // Without this bound a transfer that never completes would hang the test program. On
            // expiry the test is marked failed and the caller gets a default result.
            if (result.wait_for(10s) != std::future_status::ready) {
                ADD_FAILURE() << "no completion within the limit";
                return {};
            }
            return result.get();
        }
    };
    static Started Start(HttpRequestOptions options) {
        options.delivery = HttpDelivery::Worker;
        // Held by the completion as well, so the promise still exists when the completion runs
        // after Wait() has given up.
        auto promise = std::make_shared<std::promise<HttpResult>>();
        Started started;
        started.result = promise->get_future().share();
        started.transfer =
            Http::Start(std::move(options), [promise](HttpResult r) { promise->set_value(r); });
        return started;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    LoopbackHttpServer server;
};

TEST_F(CurlHttpLimitsTest, ASilentPeerEndsInATimeOutOnceTheStallLimitHasPassed) {
    LoopbackHttpResponse silent;
    silent.silent = true;
    server.SetResponse("/silent", silent);
    auto options = HttpRequestOptions::Get(server.Url("/silent"));
    options.stallLimit = 1s;
    const auto begun = std::chrono::steady_clock::now();
    HttpResult result = Start(options).Wait();
    // Shows that the limit was waited out in full; Wait() bounds the other side at ten seconds.
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 1s);
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.error, net_texts::kRequestTimeout);
}

TEST_F(CurlHttpLimitsTest, AHeldBodyStallsWithWhatArrivedAndOnlyALimitEndsIt) {
    LoopbackHttpResponse held{200, "OK", {}, std::string(1048576, 'h')};
    held.hold = true;
    held.heldAfter = 1000;
    server.SetResponse("/held", held);
    auto options = HttpRequestOptions::Get(server.Url("/held"));
    // Start takes its options by value, so the three transfers keep separate settings: no limit,
    // one second in memory, one second into a file.
    Started unlimited = Start(options);
    options.stallLimit = 1s;
    Started inMemory = Start(options);
    options.downloadFile = folder / "held.bin";
    Started intoFile = Start(options);

    for (const Started* limited : {&inMemory, &intoFile}) {
        HttpResult result = limited->Wait();
        EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
        EXPECT_EQ(result.error, net_texts::kRequestTimeout);
        EXPECT_EQ(result.downloadedBytes, 1000u);
    }
    // Bytes already received stay in the in-memory result, while the partial download file is
    // removed.
    EXPECT_EQ(inMemory.Wait().body.size(), 1000u);
    EXPECT_FALSE(std::filesystem::exists(folder / "held.bin"));

    // The same stall without a limit goes on until the test ends it.
    EXPECT_FALSE(unlimited.transfer->isDone());
    // The count shows that this transfer sits at the same point as the two that were cut off: 1000
    // of 1048576 bytes.
    EXPECT_TRUE(PollUntil([&] { return unlimited.transfer->downloadedBytes() == 1000; }));
    unlimited.transfer->Abort();
    EXPECT_EQ(unlimited.Wait().outcome, HttpOutcome::Aborted);
}

// The limit must measure silence, not total time: each gap of 0.3 s stays below 1 s, though ten of
// them add up to 3 s.
TEST_F(CurlHttpLimitsTest, ASlowButLivePeerIsNeverCutOffByTheStallLimit) {
    // One byte every 300 ms: the whole body takes three times the limit.
    const auto listener = testing::ListenOnLoopback("slow peer", 1);
    std::thread peer([fd = listener.fd] {
        const int connection = testing::AcceptConnection(fd);
        if (connection < 0) {
            return;
        }
        std::string head;
        char buffer[1024];
        // A request head may arrive in several pieces, so bytes are gathered until the blank line
        // that ends it. A closed or failed connection leaves the loop.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        testing::SendAll(connection,
                         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
        // Ten characters, '0' to '9', match the Content-Length of 10. After a failed send the peer
        // stops early, so the join below does not wait out the remaining pauses.
        for (char byte = '0'; byte <= '9'; ++byte) {
            std::this_thread::sleep_for(300ms);  // the peer's pace, not a wait of the test
            if (!testing::SendAll(connection, &byte, 1)) {
                break;
            }
        }
        ::close(connection);
    });
    auto options = HttpRequestOptions::Get("http://127.0.0.1:" + std::to_string(listener.port) +
                                           "/slow");
    options.stallLimit = 1s;
    HttpResult result = Start(options).Wait();
    // Joined before the listener is closed, because the thread accepts on that descriptor.
    peer.join();
    ::close(listener.fd);
    EXPECT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.BodyText(), "0123456789");
}

TEST_F(CurlHttpLimitsTest, BlockingFetchesKeepTheStallLimitToo) {
    LoopbackHttpResponse silent;
    silent.silent = true;
    server.SetResponse("/silent", silent);
    auto options = HttpRequestOptions::Get(server.Url("/silent"));
    options.stallLimit = 1s;
    // Fetch blocks this thread and has no outer wait around it, so its return depends on the limit
    // inside.
    HttpResult result = Http::Fetch(options);
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.error, net_texts::kRequestTimeout);
}

TEST_F(CurlHttpLimitsTest, ADownloadFileGetsItsMissingFoldersButNeverReplacesAFile) {
    const std::string body(100000, 'f');
    server.SetResponse("/f", {200, "OK", {}, body});
    auto options = HttpRequestOptions::Get(server.Url("/f"));
    options.downloadFile = folder / "missing" / "one" / "two" / "f.bin";
    HttpResult made = Start(options).Wait();
    EXPECT_TRUE(made.succeeded()) << made.error;
    EXPECT_EQ(ReadFile(options.downloadFile), body);

    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the transfer starts. A plain file at this path means the folder that f.bin needs cannot be
    // made.
    std::ofstream(folder / "plain", std::ios::binary) << "a file";
    options.downloadFile = folder / "plain" / "f.bin";
    HttpResult refused = Start(options).Wait();
    EXPECT_EQ(refused.outcome, HttpOutcome::DataProcessingError);
    EXPECT_NE(refused.error.find(net_texts::kFileWriteFailed), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "plain"), "a file");
    EXPECT_EQ(server.RequestCount("/f"), 1u);  // the refused one never went out
}

TEST_F(CurlHttpLimitsTest, ProxyVariablesOfTheEnvironmentAreIgnored) {
    // This port is meant to have no listener, so a transfer that took the proxy would fail to
    // connect instead of reaching the server.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort());
    const char* names[] = {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY"};
    for (const char* name : names) {
        ::setenv(name, closed.c_str(), 1);
    }
    server.SetResponse("/a", {200, "OK", {}, "direct"});
    HttpResult result = Start(HttpRequestOptions::Get(server.Url("/a"))).Wait();
    HttpResult fetched = Http::Fetch(HttpRequestOptions::Get(server.Url("/a")));
    // Taken away before the checks, so that later tests in the same process do not inherit them.
    for (const char* name : names) {
        ::unsetenv(name);
    }
    EXPECT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.BodyText(), "direct");
    EXPECT_TRUE(fetched.succeeded()) << fetched.error;
    EXPECT_EQ(server.RequestCount("/a"), 2u);
}

}  // namespace
}  // namespace engine
