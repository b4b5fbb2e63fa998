// The libcurl backend with many transfers and many threads (also run under ThreadSanitizer):
// parallel held answers, aborts and posts from other threads while the main thread polls, a
// large streamed file that is whole when the transfer says done, and a backend replaced while
// downloads are in flight.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/WebRequest.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/net/CurlFixture.h"

namespace engine {
namespace {

using testing::LoopbackHttpResponse;
using testing::LoopbackHttpServer;
using testing::PollUntil;

// Gives the digest as lower-case hex, high half of each byte first: a byte 0x0A becomes "0a". MD5
// fills 16 bytes, so the text has 32 characters.
std::string Md5(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string, not as
// an exception.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes that differ per seed and position, so a body mixed up with another's shows.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        // Unsigned 32-bit arithmetic wraps by definition, so a seed gives the same bytes on each
        // run. The byte comes from the top of the state because the low bits of such a generator
        // repeat after short cycles. With seed 0 the state starts at 1 and becomes 1015568748,
        // which gives the first byte 60.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Leaves the choice of backend to the tests: three drive it by its worker, one by polling. The
// base TearDown drops the backend while the server member still exists.
class CurlHttpConcurrencyTest : public testing::CurlFixture {
protected:
    void SetUp() override {
        StartUp("net-many-", false);
    }

    LoopbackHttpServer server;
};

TEST_F(CurlHttpConcurrencyTest, EightHeldAnswersAreAllInFlightAtOnceAndEachGetsItsOwnBytes) {
    Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker));
    std::vector<std::string> bodies;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (unsigned i = 0; i < 8; ++i) {
        // Both the length (200000 to 200007) and the bytes depend on i, so swapped or mixed
        // answers cannot compare equal.
        bodies.push_back(Pattern(200000 + i, i));
        LoopbackHttpResponse held{200, "OK", {}, bodies.back()};
        held.hold = true;
        held.heldAfter = 100;
        server.SetResponse("/held" + std::to_string(i), held);
    }
    for (unsigned i = 0; i < 8; ++i) {  // one frame
        requests.push_back(WebRequest::Get(server.Url("/held" + std::to_string(i))));
        requests.back()->Send();
    }
    // No answer is released yet, so eight requests can reach the server only if the backend runs
    // them side by side; one that waited for an earlier answer would stop this wait at its limit.
    ASSERT_TRUE(server.WaitForRequests(8));
    for (const auto& request : requests) {
        EXPECT_FALSE(request->isDone());
    }
    for (unsigned i = 0; i < 8; ++i) {
        server.Release("/held" + std::to_string(i));
    }
    // A WebRequest becomes done in a dispatcher run, so the wait has to pump the dispatcher
    // between looks.
    ASSERT_TRUE(PollUntil(
        [&] {
            for (const auto& request : requests) {
                if (!request->isDone()) {
                    return false;
                }
            }
            return true;
        },
        [] { Dispatcher::RunPending(); }));
    for (unsigned i = 0; i < 8; ++i) {
        ASSERT_TRUE(requests[i]->result().succeeded()) << requests[i]->error();
        EXPECT_EQ(requests[i]->text(), bodies[i]) << "request " << i;
    }
}

TEST_F(CurlHttpConcurrencyTest, TheMainThreadPollsWhileOtherThreadsAbortAndPost) {
    // With this drive the transfers advance inside Http::Poll, which the main thread calls below;
    // the other threads start and abort them.
    Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::FramePoll));
    LoopbackHttpResponse held{200, "OK", {}, std::string(5000, 'h')};
    held.hold = true;
    held.heldAfter = 10;
    server.SetResponse("/held", held);
    server.SetResponse("/post", {200, "OK", {}, "posted"});

    constexpr int kRounds = 10;
    // Atomic because completions and the waiting main thread may touch them from different
    // threads.
    std::atomic<int> aborted{0};
    std::atomic<int> posted{0};
    std::atomic<int> completions{0};
    std::atomic<bool> wrong{false};
    auto aborter = [&] {
        for (int round = 0; round < kRounds; ++round) {
            auto options = HttpRequestOptions::Get(server.Url("/held"));
            options.delivery = HttpDelivery::Worker;
            auto transfer = Http::Start(options, [&](HttpResult result) {
                ++completions;
                if (result.outcome == HttpOutcome::Aborted) {
                    ++aborted;
                } else {
                    wrong = true;
                }
            });
            // Rounds 1, 3, 5, 7 and 9 wait for the ten bytes sent before the hold; the even rounds
            // abort at once, perhaps before the request has left. Both must end in one Aborted
            // completion.
            if (round % 2 == 1) {  // half of them once they are on the wire
                PollUntil([&] { return transfer->downloadedBytes() >= 10; });
            }
            transfer->Abort();
        }
    };
    auto poster = [&](int id) {
        for (int round = 0; round < kRounds; ++round) {
            auto options = HttpRequestOptions::Post(
                server.Url("/post"), "id=" + std::to_string(id) + "&n=" + std::to_string(round));
            options.delivery = HttpDelivery::Worker;
            Http::Start(options, [&](HttpResult result) {
                ++completions;
                if (result.succeeded() && result.BodyText() == "posted") {
                    ++posted;
                } else {
                    wrong = true;
                }
            });
        }
    };
    std::thread threads[] = {std::thread(aborter), std::thread(poster, 1), std::thread(poster, 2)};
    // Ten aborts and two times ten posts make 30 completions. The polling must go on while the
    // threads run, as the aborter's odd rounds wait for bytes that arrive through it.
    const bool finished =
        PollUntil([&] { return completions == 3 * kRounds; }, [] { Http::Poll(); });
    // Joined before the assertion: ASSERT_TRUE returns on failure, and destroying a joinable
    // std::thread ends the process.
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(finished) << completions;
    EXPECT_FALSE(wrong);
    EXPECT_EQ(aborted, kRounds);
    EXPECT_EQ(posted, 2 * kRounds);
    // Only posts are counted, since an early abort may or may not have reached the server. Exactly
    // 20 means that no post was lost or sent twice.
    std::size_t posts = 0;
    for (const auto& request : server.requests()) {
        posts += request.method == "POST" ? 1 : 0;
    }
    EXPECT_EQ(posts, 2u * kRounds);
    for (int i = 0; i < 20; ++i) {  // no completion runs twice
        Http::Poll();
    }
    EXPECT_EQ(completions, 3 * kRounds);
}

TEST_F(CurlHttpConcurrencyTest, AStreamedFileIsWholeAtTheFirstLookThatSeesItDone) {
    Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker));
    const std::string body = Pattern(std::size_t{64} << 20, 7);
    server.SetResponse("/big", {200, "OK", {}, body});
    auto options = HttpRequestOptions::Get(server.Url("/big"));
    options.downloadFile = folder / "big.bin";
    options.delivery = HttpDelivery::Worker;
    auto transfer = Http::Start(options, {});
    // No completion is given, so isDone() is the one signal. The file must be fully written before
    // that flag turns true, or the digests below differ.
    ASSERT_TRUE(PollUntil([&] { return transfer->isDone(); }, {}, std::chrono::seconds(60)));
    EXPECT_EQ(Md5(ReadFile(folder / "big.bin")), Md5(body));
    EXPECT_EQ(transfer->downloadedBytes(), body.size());
}

TEST_F(CurlHttpConcurrencyTest, ReplacingTheBackendAbortsItsDownloadsAndLeavesNoFiles) {
    Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker));
    LoopbackHttpResponse held{200, "OK", {}, std::string(100000, 'd')};
    held.hold = true;
    held.heldAfter = 1000;
    server.SetResponse("/held", held);
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 4; ++i) {
        auto request = WebRequest::Get(server.Url("/held"));
        request->options().downloadFile = folder / ("f" + std::to_string(i) + ".bin");
        request->Send();
        requests.push_back(request);
    }
    ASSERT_TRUE(server.WaitForRequests(4));
    // The files must exist first; otherwise their absence after the replacement would prove
    // nothing.
    ASSERT_TRUE(PollUntil([&] {
        for (int i = 0; i < 4; ++i) {
            if (!std::filesystem::exists(folder / ("f" + std::to_string(i) + ".bin"))) {
                return false;
            }
        }
        return true;
    }));

    Http::SetBackend(std::make_shared<FakeHttpBackend>());
    // The old backend is gone: its worker joined, every transfer ended and was handed on.
    EXPECT_EQ(Dispatcher::PendingCount(), 4u);
    // Checked before the dispatcher runs: removing the partial files is part of ending the
    // transfers, not of the queued completions.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(std::filesystem::exists(folder / ("f" + std::to_string(i) + ".bin")));
    }
    Dispatcher::RunPending();
    for (const auto& request : requests) {
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->outcome(), HttpOutcome::Aborted);
    }
}

}  // namespace
}  // namespace engine
