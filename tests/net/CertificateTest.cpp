// Certificate validation against the TLS loopback server, with certificates made here at run
// time: a client trusts the system store unless its CA file names another, and checks the peer
// and its host name either way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "platform/net/testing/TestCertificates.h"

namespace engine {
namespace {

using testing::LoopbackHttpServer;
using testing::TestCertificateAuthority;
// Bounds a single fetch as well as the wait for a completion, so a hanging connection fails a test
// instead of blocking the run.
constexpr auto kLimit = std::chrono::seconds(10);

// Starts a TLS server on the loopback address with a freshly issued certificate and sends it
// requests through the curl backend. The settings decide whom the client trusts: Trusting names
// the test authority's own file, and empty settings leave the system store. Each test then looks
// at both ends, at the result the client got and at the requests the server saw, since a refused
// peer must not receive one.
class Certificates : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("net-tls-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        authority.WriteCertificate(folder / "ca.pem");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    CurlHttpSettings Trusting() const { return {folder / "ca.pem"}; }

    static HttpResult Fetch(const CurlHttpSettings& settings, std::string url) {
        auto options = HttpRequestOptions::Get(std::move(url));
        options.timeout = kLimit;
        // Each fetch gets a backend of its own, so settings from one call cannot reach the next.
        return CurlHttpBackend(CurlHttpBackend::Drive::Worker, settings).Fetch(options);
    }

    TestCertificateAuthority authority;
    std::filesystem::path folder;
};

TEST_F(Certificates, TheClientsCaFileMakesTheLoopbackPeerTrusted) {
    // Both names go into the certificate because the test connects once by address and once by
    // host name.
    LoopbackHttpServer server(authority.Issue({"127.0.0.1", "localhost"}));
    server.SetResponse("/", {200, "OK", {}, "{\"state\":0}"});
    server.SetResponse("/x", {200, "OK", {}, "x"});

    // The server-state query's address: a query and no path.
    HttpResult state = Fetch(Trusting(), server.Url("?cmd=load_server?"));
    EXPECT_TRUE(state.succeeded()) << state.error;
    EXPECT_EQ(state.BodyText(), "{\"state\":0}");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method + " " + server.requests()[0].target + " " +
                  server.requests()[0].version,
              "GET /?cmd=load_server? HTTP/1.1");

    HttpResult byName = Fetch(Trusting(), server.Url("localhost", "/x"));
    EXPECT_TRUE(byName.succeeded()) << byName.error;
    EXPECT_EQ(byName.BodyText(), "x");
}

TEST_F(Certificates, PeersTheClientCannotVouchForAreRefusedBeforeAnyRequest) {
    struct Case {
        const char* what;
        testing::TlsIdentity identity;
        // Chooses between the test authority's file and the system store, so the last two cases
        // fail for reasons other than an unknown authority file.
        bool trustTheTestCa;
        // libcurl checks the host name once the handshake is through, then hangs up unasked.
        bool handshakeFails;
    };
    // One reason to refuse per case: an authority the client does not know, a certificate the
    // trusted authority did not sign, and a proper one made out to a different host.
    const Case cases[] = {
        {"the test CA's peer, system store only", authority.Issue({"127.0.0.1"}), false, true},
        {"a self-signed peer", TestCertificateAuthority::SelfSigned({"127.0.0.1"}), true, true},
        {"a peer certified for another name", authority.Issue({"other.test"}), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, so its counts of handshakes and requests start at zero.
        LoopbackHttpServer server(c.identity);
        server.SetResponse("/x", {200, "OK", {}, "secret"});
        HttpResult result =
            Fetch(c.trustTheTestCa ? Trusting() : CurlHttpSettings{}, server.Url("/x"));
        EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
        EXPECT_TRUE(result.body.empty());
        EXPECT_EQ(result.responseCode, 0);
        if (c.handshakeFails) {
            // The server notices the broken handshake on its own side, perhaps after the client
            // has returned, so the count is polled and not read once.
            EXPECT_TRUE(testing::PollUntil([&] { return server.failedHandshakes() == 1; }));
        }
        // The decisive check: the client hung up before sending anything, even where the handshake
        // itself went through.
        EXPECT_TRUE(server.requests().empty());
        if (!c.trustTheTestCa) {
            EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
        }
    }
}

TEST_F(Certificates, AMissingCaFileFailsInsteadOfFallingBackToTheSystemStore) {
    LoopbackHttpServer server(authority.Issue({"127.0.0.1"}));
    // The folder holds only ca.pem, so the named file does not exist. The fetch has to end as a
    // connection error with no request sent.
    HttpResult result = Fetch({folder / "none.pem"}, server.Url("/x"));
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Certificates, AFormPostOverHttpsCompletesOnceOnTheClientsThread) {
    LoopbackHttpServer server(authority.Issue({"127.0.0.1"}));
    server.SetResponse("/", {200, "OK", {}, "answer"});
    // Replaces the backend for the whole process, which is why it is reset further down, before
    // the results are checked.
    Http::SetBackend(std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker, Trusting()));

    auto options = HttpRequestOptions::Post(server.Url("/"), "a=1&b=2");
    options.http10 = true;
    // Shorter than kLimit, so a stalled transfer ends by its own timeout and reports a result
    // before the wait below gives up.
    options.timeout = std::chrono::milliseconds(2000);
    // Asks for the callback on the backend's thread, which the comparison of thread ids below
    // confirms.
    options.delivery = HttpDelivery::Worker;
    std::atomic<int> calls{0};
    std::promise<std::pair<std::thread::id, HttpResult>> done;
    Http::Start(options, [&](HttpResult result) {
        // Only the first call may fill the promise, since a second set_value would throw. Further
        // calls are still counted and show up in the check on calls.
        if (calls++ == 0) {
            done.set_value({std::this_thread::get_id(), std::move(result)});
        }
    });
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kLimit), std::future_status::ready);
    auto [thread, result] = future.get();
    Http::SetBackend(nullptr);  // joins the worker: no completion can follow

    EXPECT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.BodyText(), "answer");
    EXPECT_NE(thread, std::this_thread::get_id());
    // Read only after the worker has been joined, so the number is final.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests()[0];
    // The http10 option shows up in the request line the server received.
    EXPECT_EQ(request.method + " " + request.target + " " + request.version, "POST / HTTP/1.0");
    EXPECT_EQ(request.body, "a=1&b=2");
    // The test sets no such header; it comes with posting a text body.
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace engine
