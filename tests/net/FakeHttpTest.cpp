// The driven backend behind the Http service and the main-thread web request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/NetTexts.h"
#include "platform/net/WebRequest.h"

namespace engine {
namespace {

// Puts a fresh fake behind the static Http service for each test, makes the test's thread the main
// thread and gives the test a folder of its own. Nothing arrives by itself: a test finishes a
// transfer through the fake, then runs the dispatcher where the delivery goes through it.
class FakeHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetMainThread(std::this_thread::get_id());
        // Work queued by an earlier test must not run in this test's RunPending, where it could
        // touch locals that are gone.
        Dispatcher::Clear();
        Http::SetBackend(fake);
        folder = std::filesystem::temp_directory_path() /
                 ("net-fake-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name of a parameterized test holds a slash, which makes the path two levels deep, so
        // create_directory would not be enough.
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The backend is static state that outlives the fixture, so it is taken out before the
        // next test installs its own.
        Http::SetBackend(nullptr);
        Dispatcher::Clear();
        std::filesystem::remove_all(folder);
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Made with the fixture object, before SetUp hands it over. As each test has its own, the
    // request counts start at zero.
    std::shared_ptr<FakeHttpBackend> fake = std::make_shared<FakeHttpBackend>();
    std::filesystem::path folder;
};

TEST_F(FakeHttpTest, AnAnswerReachesTheRequestOnlyThroughTheDispatcher) {
    auto request = WebRequest::Get("http://cdn.test/a.txt");
    int completions = 0;
    request->completed.AddListener(
        Callback<void(AsyncOperation&)>::FromFunctor([&](AsyncOperation&) { ++completions; }));
    request->Send();
    // Looks the transfer up by URL. It is pending as soon as Send returns, with no dispatcher run
    // between.
    auto transfer = fake->FindPending("http://cdn.test/a.txt");
    ASSERT_NE(transfer, nullptr);

    // 25 of 100 bytes reads as 0.25 at once: progress doesn't wait for the dispatcher, unlike
    // completion.
    fake->Progress(transfer, 25, 100);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 0.25f);
    EXPECT_EQ(request->downloadedBytes(), 25u);

    fake->Respond(transfer, {200, "hello", {{"ETag", "\"v1\""}}});
    // The transfer has its answer, but the request changes state only inside RunPending, so
    // main-thread code never sees it finish halfway through its own work.
    EXPECT_FALSE(request->isDone());
    Dispatcher::RunPending();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->outcome(), HttpOutcome::Success);
    EXPECT_TRUE(request->error().empty());
    EXPECT_EQ(request->text(), "hello");
    EXPECT_EQ(request->responseCode(), 200);
    // The header was sent as ETag and is asked for in lower case: the lookup ignores case.
    EXPECT_EQ(request->GetResponseHeader("etag"), "\"v1\"");
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_TRUE(fake->pending().empty());
    // A request is good for one Send, even after it has ended well.
    EXPECT_THROW(request->Send(), InvalidOperationError);
}

// One way for a transfer to end, with all that the request must then report. The error is compared
// whole, not searched for a part.
struct EndCase {
    const char* name;
    // Gets both the fake and the transfer, because an abort goes through the transfer itself while
    // the other ends are driven by the fake.
    std::function<void(FakeHttpBackend&, const std::shared_ptr<HttpTransfer>&)> drive;
    HttpOutcome outcome;
    std::string error;
    std::string body;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class FakeHttpEnds : public FakeHttpTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FakeHttpEnds, GiveTheOutcomeTextAndBodyOfTheRealBackend) {
    const EndCase& c = GetParam();
    auto request = WebRequest::Get("http://cdn.test/x");
    request->Send();
    c.drive(*fake, fake->FindPending("http://cdn.test/x"));
    Dispatcher::RunPending();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->outcome(), c.outcome);
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->text(), c.body);
}

// Only the 404 row keeps a body, since there a server did answer. The other three end without a
// response and must leave the text empty.
INSTANTIATE_TEST_SUITE_P(
    Table, FakeHttpEnds,
    ::testing::Values(
        EndCase{"NotFoundKeepsTheErrorPage",
                [](FakeHttpBackend& f, const auto& t) {
                    // The last field is the status line, which becomes the request's error text.
                    f.Respond(t, {404, "<h1>gone</h1>", {}, "HTTP/1.1 404 Not Found"});
                },
                HttpOutcome::ProtocolError, "HTTP/1.1 404 Not Found", "<h1>gone</h1>"},
        EndCase{"Unreachable",
                [](FakeHttpBackend& f, const auto& t) { f.Fail(t, "Failed to connect"); },
                HttpOutcome::ConnectionError, "Failed to connect", ""},
        EndCase{"TimedOut", [](FakeHttpBackend& f, const auto& t) { f.TimeOut(t); },
                HttpOutcome::ConnectionError, net_texts::kRequestTimeout, ""},
        EndCase{"Aborted", [](FakeHttpBackend&, const auto& t) { t->Abort(); },
                HttpOutcome::Aborted, net_texts::kRequestAborted, ""}));

TEST_F(FakeHttpTest, AbortingOrDroppingARequestEndsItsTransfer) {
    auto request = WebRequest::Get("http://cdn.test/slow");
    request->Send();
    request->Abort();
    // Abort takes the transfer off the pending list at once. The outcome is read only after the
    // dispatcher has run.
    EXPECT_TRUE(fake->pending().empty());
    Dispatcher::RunPending();
    EXPECT_EQ(request->outcome(), HttpOutcome::Aborted);

    auto dropped = WebRequest::Get("http://cdn.test/dropped");
    dropped->Send();
    // A weak pointer, so that the test itself doesn't keep the transfer alive once the request is
    // gone.
    std::weak_ptr<HttpTransfer> transfer = fake->FindPending("http://cdn.test/dropped");
    dropped.reset();
    EXPECT_TRUE(fake->pending().empty());
    Dispatcher::RunPending();  // the late completion finds no request
    // Both ends are accepted: the transfer may have been freed, or something may still hold it,
    // but then it must be done.
    EXPECT_TRUE(transfer.expired() || transfer.lock()->isDone());

    auto unsent = WebRequest::Get("http://cdn.test/never");
    unsent->Abort();
    // There is no transfer to wait for, so the request is done without a dispatcher run and the
    // backend never hears of it.
    EXPECT_TRUE(unsent->isDone());
    EXPECT_EQ(fake->RequestCount("http://cdn.test/never"), 0u);
}

TEST_F(FakeHttpTest, FileDownloadsKeepOnlyBodiesThatArrivedWhole) {
    auto options = HttpRequestOptions::Get("http://cdn.test/big");
    options.downloadFile = folder / "big.bin";
    auto good = Http::Start(options, {});
    fake->Respond(good, {200, std::string(3000, 'z')});
    // Read without a dispatcher run: the file is complete by the time Respond returns.
    EXPECT_EQ(ReadFile(folder / "big.bin"), std::string(3000, 'z'));

    options.downloadFile = folder / "error.bin";
    auto bad = Http::Start(options, {});
    fake->Respond(bad, {500, "oops"});
    // The error page of a failed answer must not land where the caller expects the download.
    EXPECT_FALSE(std::filesystem::exists(folder / "error.bin"));

    // Missing folders are made; a folder that is a regular file cannot be.
    options.downloadFile = folder / "missing-folder" / "deeper" / "x.bin";
    auto nested = Http::Start(options, {});
    fake->Respond(nested, {200, "data"});
    EXPECT_EQ(ReadFile(options.downloadFile), "data");

    // big.bin was written above as a regular file, so it can't serve as the parent folder of
    // x.bin.
    options.downloadFile = folder / "big.bin" / "x.bin";
    HttpResult result;
    auto unwritable = Http::Start(options, [&](HttpResult r) { result = std::move(r); });
    fake->Respond(unwritable, {200, "data"});
    Dispatcher::RunPending();
    EXPECT_EQ(result.outcome, HttpOutcome::DataProcessingError);
    // Only searched for, so the message may carry more detail around the fixed text.
    EXPECT_NE(result.error.find(net_texts::kFileWriteFailed), std::string::npos);
    // The failed attempt must leave the earlier download as it was.
    EXPECT_EQ(ReadFile(folder / "big.bin"), std::string(3000, 'z'));
}

TEST_F(FakeHttpTest, MemoryBodiesAreBoundedAndWorkerDeliveryRunsOnTheDrivingThread) {
    auto options = HttpRequestOptions::Get("http://cdn.test/huge");
    // The body below has five bytes, one over this bound, so a 200 answer still ends as an error.
    options.maxMemoryBytes = 4;
    options.delivery = HttpDelivery::Worker;
    HttpResult result;
    auto transfer = Http::Start(options, [&](HttpResult r) { result = std::move(r); });
    fake->Respond(transfer, {200, "12345"});
    // No dispatcher run: a worker delivery is called by whoever finished the transfer.
    EXPECT_EQ(result.outcome, HttpOutcome::DataProcessingError);
    EXPECT_EQ(result.error, net_texts::kBodyTooLarge);
}

TEST_F(FakeHttpTest, BlockingFetchesAnswerFromTheTableAndCountAsRequests) {
    fake->SetFetchResponse("http://cdn.test/conf.json", {200, "{}"});
    HttpResult found = Http::Get("http://cdn.test/conf.json");
    EXPECT_TRUE(found.succeeded());
    EXPECT_EQ(found.BodyText(), "{}");
    // A URL missing from the table fails like an unreachable host, yet it counts as a request,
    // which makes two below.
    HttpResult missing = Http::Get("http://cdn.test/other");
    EXPECT_EQ(missing.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(missing.error, net_texts::kNoRoute);
    EXPECT_EQ(fake->requests().size(), 2u);
    EXPECT_EQ(fake->RequestCount("http://cdn.test/conf.json"), 1u);
}

}  // namespace
}  // namespace engine
