// The loopback CDN through the engine's HTTP client (libcurl) and plain sockets: files served
// byte for byte below each host's mount, the path rule (nothing outside the content folder is
// ever opened), keep-alive, every fault, stopping a host, and the request log.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <future>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/LoopbackSocket.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/loopback/LoopbackSupport.h"
#include "tools/loopback/Cdn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using engine::Http;
using engine::HttpOutcome;
using engine::HttpResult;
using loopback::Cdn;
using loopback::CdnFault;
using loopback::CdnFaultRule;
using loopback::CdnHost;
using loopback::CdnOptions;
using loopback_test::WriteFile;

// Serves both as a file name and as a URL segment; '$' is legal in a URL path, so it needs no
// escaping.
const std::string kEntry = "$DEFAULT_RES$1$0$5";

// Gives 32 lowercase hex digits, two for each of the 16 digest bytes, high half first. The fixture
// names its resource files by this text, so file names and URLs must both come from here.
std::string Md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// Bytes that repeat every 251 positions. As 4096 is not a multiple of 251, a lost, repeated or
// swapped block of that size changes the content and not just its length. With seed 'a' the first
// two bytes are 'a' and 'h', and sums beyond the range of char wrap in the cast.
std::string Pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 7 % 251);
    }
    return bytes;
}

// A GET over a plain socket with the target exactly as given; the whole answer until the
// server closes (the request asks it to).
std::string RawGet(const std::string& address, std::uint16_t port, const std::string& request) {
    // A failure here or in connect or send leaves the answer empty, which then fails the callers'
    // checks of the status line.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        engine::testing::SendAll(fd, request)) {
        char buffer[4096];
        pollfd entry{fd, POLLIN, 0};
        // Each wait is limited to 10 seconds, so a server that leaves the connection open delays
        // the test but cannot block it for good. Whatever has arrived by then is returned.
        while (::poll(&entry, 1, 10'000) == 1) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero means the server closed the connection and a negative value is an error; both
            // end the answer.
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

// Every test gets a new content folder, but the server exists only once Start has been called. The
// helpers for URLs and faults go through `cdn_`, so Start has to come first, and once per test.
class CdnTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMainThread(std::this_thread::get_id());
        Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
        root_ = loopback_test::TestFolder("loopback-cdn-");
        content_ = root_ / "content";
        // Each line holds a name, a size and an MD5. The sizes repeat the lengths of the two
        // patterns, 4000 and 256 * 1024 = 262144, so they have to change together.
        hashList_ = "a.ab,4000," + Md5(small_) + "\nb.ab,262144," + Md5(large_) + "\n";
        WriteFile(content_ / "android" / "hash" / kEntry, hashList_);
        WriteFile(content_ / "android" / "resource" / Md5(small_), small_);
        WriteFile(content_ / "android" / "resource" / Md5(large_), large_);
        // Lies one step above the content folder, where a path that climbs out would find it.
        WriteFile(root_ / "secret", kSentinel);
    }
    // The order matters: the reader's callback uses the server, and the server uses the folder, so
    // each goes before what it depends on.
    void TearDown() override {
        reader_.reset();
        cdn_.reset();
        Http::SetBackend(nullptr);
        std::filesystem::remove_all(root_);
    }

    // Port 0 lets the system choose a free one, so tests must take addresses from the server and
    // never assume a port. The two hosts share the content but not the mount, so the same file has
    // a different path on each.
    Cdn& Start(std::vector<CdnHost> hosts = {{"127.0.0.1", 0, "/"}, {"127.0.0.2", 0, "/cdn/"}}) {
        CdnOptions options;
        options.hosts = std::move(hosts);
        options.content = content_;
        // Limits how long a request may be held. Tests that release held requests have to do so
        // within these 500 ms, and the test of the bound itself waits them out.
        options.bound = std::chrono::milliseconds(500);
        cdn_ = std::make_unique<Cdn>(std::move(options));
        cdn_->Start();
        // The callback reads the log and the held count through `cdn_`, so the reader can only be
        // made once the server exists.
        reader_ = std::make_unique<loopback_test::LogReader>([this] {
            for (const auto& entry : cdn_->log()) {
                (void)entry.target.size();
            }
            (void)cdn_->heldCount();
        });
        return *cdn_;
    }

    // The base URL already ends with the mount and its slash, so `rest` starts without one.
    std::string Url(std::size_t host, const std::string& rest) {
        return cdn_->baseUrl(host) + rest;
    }
    std::string SmallUrl(std::size_t host = 0) {
        return Url(host, "android/resource/" + Md5(small_));
    }
    // Searches every body for the sentinel, including those of error answers, so each test that
    // fetches through here also checks that the file beside the folder was not served.
    HttpResult Get(const std::string& url,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        HttpResult result = Http::Get(url, timeout);
        std::string body = result.BodyText();
        EXPECT_EQ(body.find(kSentinel), std::string::npos) << url;
        return result;
    }
    // The rule applies to any host. An empty path matches every request, and without a count the
    // rule never runs out. The text goes through CdnFault::Parse, which throws on what it does not
    // know.
    void Fault(const std::string& fault, std::optional<std::uint64_t> count = {},
               std::string path = {}) {
        cdn_->AddFault(CdnFaultRule{std::nullopt, std::move(path), CdnFault::Parse(fault), count});
    }

    static constexpr const char* kSentinel = "SENTINEL-beside-the-content-folder";
    const std::string small_ = Pattern(4000, 'a');
    const std::string large_ = Pattern(256 * 1024, 'k');
    std::string hashList_;
    std::filesystem::path root_, content_;
    std::unique_ptr<Cdn> cdn_;
    // Declared after the server, so it is destroyed first even when TearDown has not reset it.
    std::unique_ptr<loopback_test::LogReader> reader_;
};

TEST_F(CdnTest, HostsServeTheFilesBelowTheirMountsByteForByte) {
    Start();
    const HttpResult hash = Get(Url(0, "android/hash/" + kEntry));
    ASSERT_TRUE(hash.succeeded()) << hash.error;
    EXPECT_EQ(hash.BodyText(), hashList_);
    EXPECT_EQ(hash.Header("Content-Length"), std::to_string(hashList_.size()));
    // The first 17 characters take in the colon but stop before the port, which differs from run
    // to run.
    EXPECT_EQ(cdn_->baseUrl(1).substr(0, 17), "http://127.0.0.2:");
    const HttpResult file = Get(Url(1, "android/resource/" + Md5(large_)));
    ASSERT_TRUE(file.succeeded()) << file.error;
    EXPECT_EQ(file.BodyText(), large_);
    EXPECT_EQ(file.Header("Content-Length"), std::to_string(large_.size()));
}

TEST_F(CdnTest, PathsOutsideTheMountOrTheFolderAndOtherMethodsAreRefused) {
    Start();
    struct Case {
        std::size_t host;
        std::string rest;
        long status;
    };
    // A path that is refused gives the same 404 as a file that does not exist, so the status alone
    // does not tell them apart.
    const std::vector<Case> cases = {
        {1, "", 404},                              // the mount itself: a folder
        {1, "android/resource/", 404},             // a folder
        {1, "android/resource/missing", 404},      // no such file
        {1, "android/%2e%2e/%2e%2e/secret", 404},  // dot segments, encoded
        {1, "android/hash/%00x", 404},             // a NUL
        {0, "cdn/android/hash/" + kEntry, 404},    // host 0 has no such folder
    };
    for (const Case& c : cases) {
        const HttpResult result = Get(Url(c.host, c.rest));
        EXPECT_EQ(result.responseCode, c.status) << c.rest;
        // The exchange itself completed, so an HTTP error status counts as a protocol error; a
        // broken transfer is a connection error instead.
        EXPECT_EQ(result.outcome, HttpOutcome::ProtocolError) << c.rest;
    }
    // Outside the mount: the host with "/cdn/" does not serve "/android/...".
    const std::string outside = "http://" + cdn_->endpoint(1) + "/android/hash/" + kEntry;
    // The endpoint is the address and port without the mount, unlike the base URL, which is how
    // this request misses "/cdn/".
    EXPECT_EQ(Get(outside).responseCode, 404);
    // libcurl would remove dot segments, so these go over a plain socket as they stand.
    for (const std::string target :
         {"/cdn/android/../../secret", "/cdn/../secret", "/cdn/./../secret"}) {
        const std::string answer =
            RawGet("127.0.0.2", cdn_->port(1),
                   "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 404") << target;
        EXPECT_EQ(answer.find(kSentinel), std::string::npos) << target;
    }
    // "zz" is not a hex number, so the target cannot be decoded at all: that is a 400, where a
    // readable path that leads nowhere is a 404.
    const std::string broken = RawGet("127.0.0.2", cdn_->port(1),
                                      "GET /cdn/android/%zz HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(broken.substr(0, 12), "HTTP/1.1 400");
    // The URL is one that a GET would be served from, so the method is the only ground for
    // refusal.
    const HttpResult post = Http::Fetch(engine::HttpRequestOptions::Post(SmallUrl(), "x"));
    EXPECT_EQ(post.responseCode, 405);
    const auto log = cdn_->log();
    EXPECT_EQ(log.back().method, "POST");
    EXPECT_EQ(log.back().status, 405);
}

TEST_F(CdnTest, KeepAliveAnswersPipelinedRequestsOnOneConnection) {
    Start();
    const std::string path = "/android/resource/" + Md5(small_);
    // Both requests go out in one send, so the second may reach the server before the first is
    // answered. Only the second asks for the connection to be closed; without that, RawGet would
    // sit out its 10-second wait.
    const std::string answer = RawGet("127.0.0.1", cdn_->port(0),
                                      "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\nGET " + path +
                                          "?v=2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The search needs Content-Length directly after the status line, so the order of these
    // headers is part of what is tested.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n";
    const auto first = answer.find(head);
    ASSERT_NE(first, std::string::npos);
    // Starting one character further on skips the first answer, so a match means a second one.
    EXPECT_NE(answer.find(head, first + 1), std::string::npos);
    // The client can have all the bytes before the server has finished its entries, so the log is
    // read only after this wait.
    ASSERT_TRUE(cdn_->WaitForDone(2));
    const auto log = cdn_->log();
    // The query is kept in the logged target although the same file is served with and without it.
    EXPECT_EQ(log[1].target, path + "?v=2");
    EXPECT_EQ(log[0].bodyBytes, 4000u);
}

TEST_F(CdnTest, FaultsFailOrBendTheAnswer) {
    Start();
    // Each fault is added with a count of one and used up by the next request. A rule left over
    // would strike the following step instead.
    Fault("status 404", 1);
    HttpResult result = Get(SmallUrl());
    EXPECT_EQ(result.outcome, HttpOutcome::ProtocolError);
    EXPECT_EQ(result.responseCode, 404);

    // The transfer succeeds and the length is right; only comparing the digest shows that the
    // bytes were changed.
    Fault("bad-md5", 1);
    result = Get(SmallUrl());
    ASSERT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.body.size(), small_.size());
    EXPECT_NE(Md5(result.BodyText()), Md5(small_));

    // The connection ends after 1000 of the 4000 promised bytes, so the client reports a broken
    // connection but still counts what it got.
    Fault("truncate 1000", 1);
    result = Get(SmallUrl());
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.downloadedBytes, 1000u);

    // Not even a status line is sent, so the response code stays 0, and so does the status in the
    // log.
    Fault("drop", 1);
    result = Get(SmallUrl());
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.responseCode, 0);

    Fault("hang", 1);
    // The client gives up after 300 ms, before the server's 500 ms bound, so the error is the
    // client's own timeout.
    result = Get(SmallUrl(), std::chrono::milliseconds(300));
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.error, "Request timeout");

    ASSERT_TRUE(cdn_->WaitForDone(5));
    const auto log = cdn_->log();
    const std::vector<std::string> faults = {"status 404", "bad-md5", "truncate 1000", "drop",
                                             "hang"};
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(log[i].fault, faults[i]);
    }
    EXPECT_EQ(log[2].bodyBytes, 1000u);
    EXPECT_EQ(log[3].status, 0);
    EXPECT_EQ(log[3].end, "closed");
    // Every rule had a count of one: the next request is served.
    EXPECT_TRUE(Get(SmallUrl()).succeeded());
}

TEST_F(CdnTest, ACountFailsThatManyMatchingRequestsAndServesTheNext) {
    Start();
    // Only requests that match use up the count. The hash file fetched first lies outside the path
    // and is served without spending either of the two.
    Fault("status 503", 2, "/android/resource/");
    EXPECT_TRUE(Get(Url(0, "android/hash/" + kEntry)).succeeded());  // not below the folder
    EXPECT_EQ(Get(SmallUrl()).responseCode, 503);
    EXPECT_EQ(Get(SmallUrl()).responseCode, 503);
    EXPECT_TRUE(Get(SmallUrl()).succeeded());
}

TEST_F(CdnTest, SlowSendsAtTheGivenRateWithProgressOnTheWay) {
    Start();
    Fault("slow 65536", 1);
    std::promise<HttpResult> done;
    auto options = engine::HttpRequestOptions::Get(Url(0, "android/resource/" + Md5(large_)));
    // The completion is delivered on a worker, because this thread is blocked waiting on the
    // future and could not run the callback.
    options.delivery = engine::HttpDelivery::Worker;
    auto transfer = Http::Start(options, [&done](HttpResult r) { done.set_value(std::move(r)); });
    auto finished = done.get_future();
    std::set<float> progress;
    // The 50 ms wait also sets the pace at which the progress is sampled.
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        progress.insert(transfer->downloadProgress());
    }
    const HttpResult result = finished.get();
    ASSERT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.BodyText(), large_);
    // A reading of zero only says that nothing has arrived yet, so it does not count towards the
    // four distinct steps.
    progress.erase(0.0f);
    EXPECT_GE(progress.size(), 4u);
    ASSERT_TRUE(cdn_->WaitForDone(1));
    const auto log = cdn_->log();
    // 262144 bytes at 65536 a second take about 4 seconds. The limit of 3 leaves room for a first
    // burst, and with no upper limit a slow machine does not fail the test.
    EXPECT_GE(log[0].endedAt - log[0].startedAt, std::chrono::milliseconds(3000));
}

TEST_F(CdnTest, HoldSendsTheFirstBytesUntilReleased) {
    Start();
    Fault("hold 1000", 1);
    std::promise<HttpResult> done;
    auto options = engine::HttpRequestOptions::Get(SmallUrl());
    options.delivery = engine::HttpDelivery::Worker;
    auto transfer = Http::Start(options, [&done](HttpResult r) { done.set_value(std::move(r)); });
    ASSERT_TRUE(cdn_->WaitForHeld(1));
    // The server can report the request as held before the client has taken in the bytes, so the
    // client's count needs a wait of its own.
    ASSERT_TRUE(engine::testing::PollUntil([&] { return transfer->downloadedBytes() == 1000; }));
    // 1000 of the 4000 bytes have arrived.
    EXPECT_FLOAT_EQ(transfer->downloadProgress(), 0.25f);
    EXPECT_FALSE(transfer->isDone());
    cdn_->ReleaseHeld();
    auto finished = done.get_future();
    // The limited wait turns a completion that never comes into a failure where a plain get()
    // would hang.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const HttpResult result = finished.get();
    ASSERT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.BodyText(), small_);
}

TEST_F(CdnTest, HeldRequestsAreAllInFlightUntilReleased) {
    Start();
    // Without a count the rule holds all seven requests.
    Fault("hold");
    constexpr int kRequests = 7;
    std::vector<std::future<HttpResult>> results;
    for (int i = 0; i < kRequests; ++i) {
        // Each Get blocks, so each needs its own thread. With a deferred launch no request would
        // start before get(), and the wait for seven held ones could not succeed. The index is
        // captured by value because the loop moves on while the threads run.
        results.push_back(std::async(std::launch::async, [this, i] {
            return Http::Get(SmallUrl(1) + "?n=" + std::to_string(i), std::chrono::seconds(10));
        }));
    }
    ASSERT_TRUE(cdn_->WaitForHeld(kRequests));
    // All seven were open on host 1 at once, so the server does not work through them one by one.
    EXPECT_EQ(cdn_->peakInFlight(1), static_cast<std::size_t>(kRequests));
    // The release has to come before the results are collected, as every get() waits for a held
    // request.
    cdn_->ReleaseHeld();
    for (auto& result : results) {
        const HttpResult r = result.get();
        EXPECT_TRUE(r.succeeded()) << r.error;
        EXPECT_EQ(r.BodyText(), small_);
    }
    EXPECT_EQ(cdn_->heldCount(), 0u);
}

TEST_F(CdnTest, AHeldRequestEndsAtItsBound) {
    Start();
    Fault("hold 10", 1);
    // Nobody releases this request. The client would wait 10 seconds, so it is the server's 500 ms
    // bound that ends it, with 10 of the 4000 bytes sent.
    const HttpResult result = Get(SmallUrl());
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(result.downloadedBytes, 10u);
    ASSERT_TRUE(cdn_->WaitForDone(1));
    EXPECT_EQ(cdn_->log()[0].end, "bound");
    EXPECT_EQ(cdn_->heldCount(), 0u);
}

TEST_F(CdnTest, AStoppedHostRefusesConnectionsAndServesOnceStarted) {
    Start();
    ASSERT_TRUE(Get(SmallUrl()).succeeded());
    // The configuration says port 0, so this is the port the system chose. Restarting the host has
    // to take the same one again, or URLs handed out earlier would stop working.
    const std::uint16_t port = cdn_->port(0);
    cdn_->StopHost(0);
    const HttpResult refused = Get(SmallUrl());
    EXPECT_EQ(refused.outcome, HttpOutcome::ConnectionError);
    EXPECT_TRUE(Get(SmallUrl(1)).succeeded());  // the other host goes on
    cdn_->StartHost(0);
    EXPECT_EQ(cdn_->port(0), port);
    EXPECT_TRUE(Get(SmallUrl()).succeeded());
}

TEST_F(CdnTest, TheLogListsRequestsInArrivalOrderWithHostAndPath) {
    // All three hosts have the mount "/", so the logged target is the same for each and only host
    // and endpoint tell the entries apart.
    Start({{"127.0.0.1", 0, "/"}, {"127.0.0.2", 0, "/"}, {"127.0.0.3", 0, "/"}});
    for (std::size_t host : {0, 1, 2, 0, 1}) {
        ASSERT_TRUE(Get(SmallUrl(host)).succeeded());
    }
    ASSERT_TRUE(cdn_->WaitForDone(5));
    const auto log = cdn_->log();
    std::vector<std::size_t> hosts;
    for (const auto& entry : log) {
        hosts.push_back(entry.host);
        EXPECT_EQ(entry.target, "/android/resource/" + Md5(small_));
        EXPECT_EQ(entry.status, 200);
        EXPECT_EQ(entry.end, "complete");
        // The count includes the request itself, so requests made one after another each show 1.
        EXPECT_EQ(entry.inFlight, 1u);
    }
    EXPECT_EQ(hosts, (std::vector<std::size_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(log[2].endpoint, cdn_->endpoint(2));
}

TEST(CdnConfiguration, BadHostsAndRulesAreRefused) {
    // The constructor itself has to throw; Start is never called.
    auto refused = [](CdnOptions options) {
        EXPECT_THROW(Cdn{std::move(options)}, std::invalid_argument);
    };
    // Each set of options has one mistake: no hosts, an address outside the loopback range, a
    // mount without its leading slash, and a rule for host 1 where only host 0 exists.
    refused(CdnOptions{{}, {}, std::chrono::seconds(1), {}});
    refused(CdnOptions{{{"192.168.0.1", 0, "/"}}, {}, std::chrono::seconds(1), {}});
    refused(CdnOptions{{{"127.0.0.1", 0, "cdn/"}}, {}, std::chrono::seconds(1), {}});
    refused(CdnOptions{{{"127.0.0.1", 0, "/"}},
                       {},
                       std::chrono::seconds(1),
                       {CdnFaultRule{1, "", CdnFault::Parse("drop"), {}}}});
    // Refused are a number that is missing, out of range, zero as a rate or not a number, an
    // argument to a fault that takes none, and an unknown word.
    for (const char* text :
         {"status", "status 99", "truncate", "slow 0", "hold x", "drop 1", "jam"}) {
        EXPECT_THROW(CdnFault::Parse(text), std::invalid_argument) << text;
    }
    // A hold without a number means 0 bytes before the pause, and its text spells that out.
    EXPECT_EQ(CdnFault::Parse("hold").Text(), "hold 0");
    EXPECT_EQ(CdnFault::Parse("slow 65536").number, 65536u);
}

}  // namespace
