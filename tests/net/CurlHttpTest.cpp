// The libcurl backend against an HTTP server that the test starts on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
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
#include "platform/net/WebRequest.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/net/CurlFixture.h"

namespace engine {
namespace {

using testing::LoopbackHttpResponse;
using testing::LoopbackHttpServer;
// Upper bound for waiting on one completion; reaching it counts as a failure.
constexpr auto kLimit = std::chrono::seconds(10);

using testing::PollUntil;

// Each test starts with a worker-driven backend and a server that knows /a.txt. Run turns an
// asynchronous transfer into a plain call by blocking on a future; the test that needs a transfer
// while it is under way calls Http::Start itself, and the WebRequest tests also run the
// dispatcher.
class CurlHttpTest : public testing::CurlFixture {
protected:
    void SetUp() override {
        StartUp("net-curl-", true);
        server.SetResponse("/a.txt", {200, "OK", {{"X-Tag", "v1"}}, "hello"});
    }

    // Runs one request with worker delivery and waits (bounded) for its result.
    static HttpResult Run(HttpRequestOptions options,
                          std::shared_ptr<HttpTransfer>* started = nullptr) {
        // Worker delivery hands the result over without a dispatcher run. This thread blocks below
        // and could not pump one.
        options.delivery = HttpDelivery::Worker;
        // Shared with the completion, so a result that arrives after the wait has timed out still
        // finds a live promise.
        auto promise = std::make_shared<std::promise<HttpResult>>();
        auto future = promise->get_future();
        auto transfer =
            Http::Start(std::move(options), [promise](HttpResult r) { promise->set_value(r); });
        if (started != nullptr) {
            *started = transfer;
        }
        if (future.wait_for(kLimit) != std::future_status::ready) {
            ADD_FAILURE() << "no completion within the limit";
            return {};
        }
        return future.get();
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    LoopbackHttpServer server;
};

TEST_F(CurlHttpTest, GetsIntoMemoryWithTheCodeAndTheHeaders) {
    HttpResult result = Run(HttpRequestOptions::Get(server.Url("/a.txt?v=1")));
    EXPECT_EQ(result.outcome, HttpOutcome::Success);
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(result.BodyText(), "hello");
    EXPECT_EQ(result.responseCode, 200);
    EXPECT_EQ(result.Header("x-tag"), "v1");
    EXPECT_EQ(result.Header("Content-Length"), "5");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/a.txt?v=1");
}

TEST_F(CurlHttpTest, AnErrorStatusKeepsTheBodyAndNamesTheStatusLine) {
    // No response is set for this path, so the server gives its own 404. The exchange itself
    // worked, which makes this a ProtocolError with code and body kept, not a ConnectionError.
    HttpResult result = Run(HttpRequestOptions::Get(server.Url("/missing")));
    EXPECT_EQ(result.outcome, HttpOutcome::ProtocolError);
    EXPECT_EQ(result.error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(result.responseCode, 404);
    EXPECT_EQ(result.BodyText(), "not found");
}

TEST_F(CurlHttpTest, AnUnreachableServerIsAConnectionErrorWithNoBody) {
    std::uint16_t port = 0;
    {
        // This server lives just long enough to hand out a port; after the block it is destroyed
        // and a connection there is refused.
        LoopbackHttpServer gone;
        port = gone.port();
    }
    HttpResult result =
        Run(HttpRequestOptions::Get("http://127.0.0.1:" + std::to_string(port) + "/x"));
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(result.responseCode, 0);
}

TEST_F(CurlHttpTest, StreamsIntoAFileAndDropsTheFileOfAFailedTransfer) {
    std::string big(200000, 'q');
    server.SetResponse("/big", {200, "OK", {}, big});
    server.SetResponse("/broken", {500, "Internal Server Error", {}, "err"});
    auto options = HttpRequestOptions::Get(server.Url("/big"));
    options.downloadFile = folder / "big.bin";
    HttpResult result = Run(options);
    EXPECT_TRUE(result.succeeded()) << result.error;
    // A streamed body goes to the file alone; the byte count still tells its full length of
    // 200000.
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(result.downloadedBytes, big.size());
    EXPECT_EQ(ReadFile(folder / "big.bin"), big);

    // The same options are used again with a new address and file. The status 500 makes the
    // transfer fail, and its error body must not be left behind as a download.
    options.url = server.Url("/broken");
    options.downloadFile = folder / "broken.bin";
    result = Run(options);
    EXPECT_EQ(result.outcome, HttpOutcome::ProtocolError);
    EXPECT_FALSE(std::filesystem::exists(folder / "broken.bin"));
}

TEST_F(CurlHttpTest, ReportsProgressOfAHeldBodyAndAbortsMidTransfer) {
    LoopbackHttpResponse held{200, "OK", {}, std::string(1000, 'p')};
    held.hold = true;
    held.heldAfter = 400;
    server.SetResponse("/held", held);

    auto options = HttpRequestOptions::Get(server.Url("/held"));
    options.delivery = HttpDelivery::Worker;
    std::promise<HttpResult> promise;
    auto transfer = Http::Start(options, [&](HttpResult r) { promise.set_value(std::move(r)); });
    // The server stops after 400 of 1000 bytes, so progress rests at 400 / 1000 = 0.4 and stays
    // there for the checks until Release lets the remainder through.
    ASSERT_TRUE(PollUntil([&] { return transfer->downloadedBytes() >= 400; }));
    EXPECT_EQ(transfer->expectedBytes(), 1000);
    EXPECT_FLOAT_EQ(transfer->downloadProgress(), 0.4f);
    EXPECT_FALSE(transfer->isDone());
    server.Release("/held");
    // The future may be taken after the completion has run, since the promise keeps the value
    // until then.
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(kLimit), std::future_status::ready);
    HttpResult whole = future.get();
    EXPECT_TRUE(whole.succeeded());
    EXPECT_EQ(whole.body.size(), 1000u);
    EXPECT_FLOAT_EQ(transfer->downloadProgress(), 1.0f);

    options.downloadFile = folder / "part.bin";
    std::shared_ptr<HttpTransfer> aborted;
    std::promise<HttpResult> second;
    aborted = Http::Start(options, [&](HttpResult r) { second.set_value(std::move(r)); });
    ASSERT_TRUE(PollUntil([&] { return aborted->downloadedBytes() >= 400; }));
    aborted->Abort();
    auto abortedFuture = second.get_future();
    ASSERT_EQ(abortedFuture.wait_for(kLimit), std::future_status::ready);
    HttpResult end = abortedFuture.get();
    EXPECT_EQ(end.outcome, HttpOutcome::Aborted);
    EXPECT_EQ(end.error, net_texts::kRequestAborted);
    // The result has been handed over by now, so the partial file has to be removed before the
    // completion runs, not some time later.
    EXPECT_FALSE(std::filesystem::exists(folder / "part.bin"));
}

TEST_F(CurlHttpTest, ASilentServerEndsInATimeOut) {
    LoopbackHttpResponse silent;
    silent.silent = true;
    server.SetResponse("/silent", silent);
    auto options = HttpRequestOptions::Get(server.Url("/silent"));
    // This limits the whole transfer, unlike a stall limit, and ends in the same outcome and text.
    options.timeout = std::chrono::milliseconds(150);
    HttpResult result = Run(options);
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.error, net_texts::kRequestTimeout);
}

TEST_F(CurlHttpTest, FormPostsSendTheBodyAsGivenOverHttp10) {
    server.SetResponse("/post", {200, "OK", {}, "answer"});
    auto options = HttpRequestOptions::Post(server.Url("/post"), "a=1&b=2");
    options.http10 = true;
    options.userAgent = "TestAgent/1.0";
    options.timeout = std::chrono::milliseconds(2000);
    HttpResult result = Run(options);
    EXPECT_EQ(result.BodyText(), "answer");
    // An empty body is still a POST and must announce a length of 0 rather than leave the header
    // out.
    HttpResult empty = Run(HttpRequestOptions::Post(server.Url("/post"), ""));
    EXPECT_TRUE(empty.succeeded());

    auto requests = server.requests();
    // Run waits for each result, so the requests are recorded in the order they were made and can
    // be checked by index.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("User-Agent"), "TestAgent/1.0");
    EXPECT_EQ(requests[0].body, "a=1&b=2");
    EXPECT_EQ(requests[1].Header("Content-Length"), "0");
    EXPECT_TRUE(requests[1].body.empty());
}

TEST_F(CurlHttpTest, ReadsLocalFilesByUrlOrPathAndEscapesWhatAUrlCannotHold) {
    std::filesystem::path file = folder / "with space.txt";
    std::ofstream(file, std::ios::binary) << "local bytes";
    EXPECT_EQ(Run(HttpRequestOptions::Get(file.string())).BodyText(), "local bytes");
    EXPECT_EQ(Http::Get("file://" + file.string()).BodyText(), "local bytes");
    HttpResult missing = Run(HttpRequestOptions::Get((folder / "none.txt").string()));
    EXPECT_EQ(missing.outcome, HttpOutcome::ConnectionError);

    // The response is registered under the escaped form, which is what must arrive when the caller
    // writes a bare space.
    server.SetResponse("/a%20b.txt", {200, "OK", {}, "spaced"});
    EXPECT_EQ(Run(HttpRequestOptions::Get(server.Url("/a b.txt"))).BodyText(), "spaced");
    EXPECT_EQ(server.requests().back().target, "/a%20b.txt");
}

TEST_F(CurlHttpTest, FollowsRedirectsToHttpButNeverToALocalFile) {
    std::filesystem::path secret = folder / "secret.txt";
    std::ofstream(secret, std::ios::binary) << "secret";
    // A relative target is resolved against the URL that sent the redirect, so the second request
    // goes to the same server.
    server.SetResponse("/moved", {302, "Found", {{"Location", "/a.txt"}}, ""});
    // The client does open file URLs when asked directly, so the refusal has to apply to redirects
    // in particular. The file exists, which rules out a plain missing-file error.
    server.SetResponse("/evil", {302, "Found", {{"Location", "file://" + secret.string()}}, ""});
    HttpResult moved = Run(HttpRequestOptions::Get(server.Url("/moved")));
    EXPECT_TRUE(moved.succeeded());
    EXPECT_EQ(moved.BodyText(), "hello");
    EXPECT_EQ(moved.Header("X-Tag"), "v1");  // the final response's headers

    HttpResult evil = Run(HttpRequestOptions::Get(server.Url("/evil")));
    EXPECT_FALSE(evil.succeeded());
    EXPECT_EQ(evil.BodyText().find("secret"), std::string::npos);
}

TEST_F(CurlHttpTest, BlockingGetsNeedNoFrameLoop) {
    HttpResult result = Http::Get(server.Url("/a.txt"), std::chrono::seconds(5));
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.BodyText(), "hello");
    // The result came back by return value, so nothing may be left queued for a later dispatcher
    // run.
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
}

TEST_F(CurlHttpTest, AFramePolledBackendDeliversWebRequestsOnTheMainThread) {
    Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::FramePoll));
    auto request = WebRequest::Get(server.Url("/a.txt"));
    // A default id equals that of no running thread, so the check below also fails if the listener
    // is not called.
    std::thread::id completedOn;
    request->completed.AddListener(Callback<void(AsyncOperation&)>::FromFunctor(
        [&](AsyncOperation&) { completedOn = std::this_thread::get_id(); }));
    request->Send();
    // One "frame": the backend's step, then the dispatcher.
    ASSERT_TRUE(PollUntil([&] { return request->isDone(); },
                          [] {
                              // Poll comes first so that a completion it queues can be delivered
                              // in the same frame.
                              Http::Poll();
                              Dispatcher::RunPending();
                          }));
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_EQ(request->text(), "hello");
    EXPECT_EQ(request->responseCode(), 200);
}

TEST_F(CurlHttpTest, AWorkerDrivenWebRequestCompletesOnlyInADispatcherRun) {
    auto request = WebRequest::Get(server.Url("/a.txt"));
    request->Send();
    // This wait does not pump: the worker finishes and queues its completion, but the request must
    // not change until this thread runs the dispatcher.
    ASSERT_TRUE(PollUntil([] { return Dispatcher::PendingCount() > 0; }));
    EXPECT_FALSE(request->isDone());
    Dispatcher::RunPending();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->text(), "hello");
}

}  // namespace
}  // namespace engine
