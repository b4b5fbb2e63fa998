// The server-state query against an HTTPS server that the test starts on 127.0.0.1 (its
// certificate from the test's own CA, trusted through the client's CA setting), its time limit
// through the driven fake, and the plain GET for the scripts against a plain loopback server.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerStateScan.h"
#include "host/patch/version/VersionMgr.h"
#include "platform/core/SceneObject.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/net/NetTexts.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/TestCertificates.h"
#include "tests/version/VersionTestSupport.h"

namespace version_test {
namespace {

using engine::testing::LoopbackHttpResponse;
using engine::testing::LoopbackHttpServer;
using engine::testing::TestCertificateAuthority;

// A loopback port that nothing listens on: bound once, then closed again.
uint16_t ClosedPort() {
    // The port in the zeroed address is 0, which lets the system pick a free one; getsockname()
    // then reads back which it was. listen() is not called, so the socket takes no connections
    // even before it is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname() both reads and writes this size, so it needs a variable and not a constant.
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(fd);
    // The socket address holds the port in network byte order, while NetConst and the URLs take a
    // plain number.
    return ntohs(address.sin_port);
}

// Gives each test a VersionMgr on a scene object of its own, together with helpers that step
// frames until an answer has come. The backend is chosen by each test, and it must be set before
// the query is sent.
class VersionMgrQueryTest : public VersionTest {
protected:
    VersionMgrQueryTest() {
        object = engine::SceneObject::Create("GameMain");
        mgr = object->AddComponent<VersionMgr>();
    }

    // Steps frames until the first result, then a few more to see that no second one comes.
    template <class Results>
    void AwaitOne(const Results& results) {
        // A failed assertion leaves only this helper, not the test that called it. That is why
        // callers read with at(0), which throws on an empty vector.
        ASSERT_TRUE(StepUntil([&] { return !results.empty(); })) << "no callback";
        for (int frame = 0; frame < 3; ++frame) {
            NextFrame();
        }
        EXPECT_EQ(results.size(), 1u);
    }

    // The lambda holds a reference to the local vector, so the function waits for the answer
    // before it returns.
    std::vector<int> AskServerState() {
        std::vector<int> results;
        mgr->GetServerState(engine::Callback<void(int)>::FromFunctor(
            [&results](int result) { results.push_back(result); }, this));
        EXPECT_TRUE(results.empty());  // never inside the call
        AwaitOne(results);
        return results;
    }

    struct Answer {
        int code;
        std::string text;
    };
    WebRequestCallback Collect(std::vector<Answer>& answers) {
        // The vector is captured by reference and must outlive the request. The text is turned
        // into a string of its own inside the callback.
        return engine::Callback<void(int, callbacks::NullableText)>::FromFunctor(
            [&answers](int code, callbacks::NullableText text) {
                answers.push_back({code, text.str()});
            },
            &answers);
    }

    // Looks at exceptions only. Error lines are expected in several tests and are counted there.
    bool NothingRaised() const { return Logged(engine::LogType::Exception).empty(); }

    std::shared_ptr<engine::SceneObject> object;
    // A plain pointer to the component on the object above; it must not be used after a test
    // destroys that object.
    VersionMgr* mgr = nullptr;
};

class ServerStateOverHttps : public VersionMgrQueryTest {
protected:
    ServerStateOverHttps() : server(authority.Issue({"127.0.0.1"})) {
        authority.WriteCertificate(temp.path() + "/ca.pem");
        // The CA file is written before the backend is given its path, and this backend trusts the
        // test's CA through it.
        engine::Http::SetBackend(std::make_shared<engine::CurlHttpBackend>(
            engine::CurlHttpBackend::Drive::Worker,
            engine::CurlHttpSettings{temp.path() + "/ca.pem"}));
        NetConst::GATEWAY_HOST() = "127.0.0.1";
        // The test server's port is only known at run time, so it replaces the edition's 10080.
        NetConst::GATEWAY_PORT() = server.port();
    }

    TestCertificateAuthority authority;
    LoopbackHttpServer server;
};

// One answer of the server and the result it must lead to: 0 when a server runs, 1 when the states
// found are all 1, 2 when no state is found and -1 for an error.
struct AnswerCase {
    const char* what;
    int status;
    std::string body;
    int result;
};

TEST_F(ServerStateOverHttps, TheAnswerGivesOneResultPerQuery) {
    // The word after the key is compared as a whole, so 10 is not 1 and counts as running. A quote
    // or a blank right after the colon is no word, which leaves no state and gives 2. The
    // undefined-command text must match exactly: with a line end added it is just a body without a
    // state.
    const AnswerCase cases[] = {
        {"one running", 200, R"({"state":1},{"state":1},{"state":0})", 0},
        {"all in maintenance", 200, R"({"state":1},{"state":1})", 1},
        {"a value that only begins with 1", 200, R"({"state":10})", 0},
        {"no state", 200, R"({"servers":[]})", 2},
        {"a value that is no word", 200, R"({"state":"1"},{"state": 1})", 2},
        {"the undefined command", 200, "Error:Undefined cmd", -1},
        {"the undefined command and a line end", 200, "Error:Undefined cmd\n", 2},
        {"a run of 100,000 letters", 200, "\"state\":" + std::string(100000, 'a'), 0},
        {"an error status", 404, "{\"state\":0}", -1},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that the log checks below see this row's lines only.
        messages.clear();
        server.SetResponse("/", {c.status, c.status == 200 ? "OK" : "Not Found", {}, c.body});
        EXPECT_EQ(AskServerState(), std::vector<int>{c.result});
        EXPECT_TRUE(NothingRaised());
        // The undefined command gives -1 without an error line; only the 404 row logs one. The
        // result alone therefore does not tell the two apart.
        EXPECT_EQ(Logged(engine::LogType::Error).size(), c.status == 200 ? 0u : 1u);
    }
    const auto requests = server.requests();
    // One request per row, so neither an error status nor an odd body leads to a second try.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto& request : requests) {
        // The address has no path, but a request line needs one, so the client sends "/" before
        // the query. That is why the answers are set for "/".
        EXPECT_EQ(request.method + " " + request.target + " " + request.version,
                  "GET /?cmd=load_server? HTTP/1.1");
    }
}

TEST_F(ServerStateOverHttps, NoPeerAndAnUntrustedPeerAreErrors) {
    NetConst::GATEWAY_PORT() = ClosedPort();
    EXPECT_EQ(AskServerState(), std::vector<int>{-1});
    ASSERT_EQ(Logged(engine::LogType::Error).size(), 1u);
    EXPECT_TRUE(NothingRaised());

    // The system store alone does not vouch for the test's CA.
    messages.clear();
    // A backend with default settings does not know the CA file, so the same server that answered
    // in the test above is refused.
    engine::Http::SetBackend(std::make_shared<engine::CurlHttpBackend>());
    NetConst::GATEWAY_PORT() = server.port();
    server.SetResponse("/", {200, "OK", {}, "{\"state\":0}"});
    EXPECT_EQ(AskServerState(), std::vector<int>{-1});
    ASSERT_EQ(Logged(engine::LogType::Error).size(), 1u);
    EXPECT_NE(Logged(engine::LogType::Error)[0].find("certificate"), std::string::npos)
        << Logged(engine::LogType::Error)[0];
    // The connection ends during the TLS handshake, before an HTTP request is sent, so the server
    // has none to record.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(NothingRaised());
}

// Uses the fake backend, so the 15000 ms limit is checked as a value and the time-out is triggered
// by hand; the test does not wait for it.
TEST_F(VersionMgrQueryTest, TheQueryAsksForItsTimeLimitAndATimeOutIsAnError) {
    auto fake = std::make_shared<engine::FakeHttpBackend>();
    engine::Http::SetBackend(fake);
    std::vector<int> results;
    mgr->GetServerState(engine::Callback<void(int)>::FromFunctor(
        [&results](int result) { results.push_back(result); }, this));
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_EQ(fake->requests()[0].url, "https://gateway.edition.test:10080?cmd=load_server?");
    EXPECT_EQ(fake->requests()[0].method, "GET");
    EXPECT_EQ(fake->requests()[0].timeout, std::chrono::milliseconds(15000));
    // A plain GET has no time limit.
    std::vector<Answer> answers;
    mgr->WebRequest("https://gateway.edition.test/notice", Collect(answers));
    ASSERT_EQ(fake->requests().size(), 2u);
    EXPECT_EQ(fake->requests()[1].timeout, std::chrono::milliseconds(0));
    // A frame without an answer must not deliver a result; only the time-out below may do that.
    NextFrame();
    EXPECT_TRUE(results.empty());

    // Two transfers are open now, so the state query is picked by its address and the plain GET
    // stays pending.
    auto transfer = fake->FindPending("https://gateway.edition.test:10080?cmd=load_server?");
    ASSERT_NE(transfer, nullptr);
    fake->TimeOut(transfer);
    AwaitOne(results);
    EXPECT_EQ(results, std::vector<int>{-1});
    // The whole list is compared: the time-out is logged once and with the network layer's own
    // text.
    EXPECT_EQ(Logged(engine::LogType::Error),
              std::vector<std::string>{engine::net_texts::kRequestTimeout});
    EXPECT_TRUE(NothingRaised());
}

TEST_F(VersionMgrQueryTest, TheResultsAreTheStaticsAsTheyStandWhenTheAnswerArrives) {
    auto fake = std::make_shared<engine::FakeHttpBackend>();
    engine::Http::SetBackend(fake);
    std::vector<int> results;
    mgr->GetServerState(engine::Callback<void(int)>::FromFunctor(
        [&results](int result) { results.push_back(result); }, this));
    // Changed after the query went out and before its answer. The body "{}" has no state, so the
    // result is this static, and 20 instead of 2 shows that it is read on arrival.
    VersionMgr::NO_SERVERS = 20;
    fake->Respond(fake->pending().at(0), {200, "{}"});
    AwaitOne(results);
    EXPECT_EQ(results, std::vector<int>{20});
}

// Statics outlive a single test, so in a shared process the 20 set above has to be undone before
// these values are read.
TEST_F(VersionMgrQueryTest, StaticResultsStartAtTheirValues) {
    EXPECT_EQ(VersionMgr::ERROR, -1);
    EXPECT_EQ(VersionMgr::OK, 0);
    EXPECT_EQ(VersionMgr::SERVER_MAINTAIN, 1);
    EXPECT_EQ(VersionMgr::NO_SERVERS, 2);
}

TEST_F(VersionMgrQueryTest, AQueryEndsWithItsComponent) {
    auto fake = std::make_shared<engine::FakeHttpBackend>();
    engine::Http::SetBackend(fake);
    std::vector<int> results;
    mgr->GetServerState(engine::Callback<void(int)>::FromFunctor(
        [&results](int result) { results.push_back(result); }, this));
    ASSERT_EQ(fake->pending().size(), 1u);
    // The frame after this call carries the destruction out, and with it the abort of the open
    // transfer. From here on mgr must not be used.
    engine::Object::Destroy(object.get());
    NextFrame();
    EXPECT_TRUE(fake->pending().empty());  // aborted with its task
    // The extra frames give a late callback the chance to show up; neither a result nor an
    // exception may follow the abort.
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
    }
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(NothingRaised());
}

TEST_F(VersionMgrQueryTest, AWebRequestHandsOverTheBodyOrTheErrorText) {
    LoopbackHttpServer server;
    server.SetResponse("/notice.txt", {200, "OK", {}, "maintenance at noon"});
    engine::Http::SetBackend(std::make_shared<engine::CurlHttpBackend>());

    std::vector<Answer> answers;
    mgr->WebRequest(server.Url("/notice.txt"), Collect(answers));
    AwaitOne(answers);
    EXPECT_EQ(answers.at(0).code, 0);
    EXPECT_EQ(answers.at(0).text, "maintenance at noon");

    // AwaitOne() waits for a non-empty vector and expects exactly one entry, so the previous
    // answer has to go first.
    answers.clear();
    mgr->WebRequest(server.Url("/gone"), Collect(answers));
    AwaitOne(answers);
    EXPECT_EQ(answers.at(0).code, -1);
    EXPECT_NE(answers.at(0).text.find("404"), std::string::npos) << answers.at(0).text;
    // The caller gets the same text that was logged, so the log and the callback cannot disagree
    // about the cause.
    EXPECT_EQ(Logged(engine::LogType::Error).back(), answers.at(0).text);

    answers.clear();
    // Here no HTTP status exists at all, so the error text comes from the failed connection. Its
    // wording is left open and only has to be non-empty.
    mgr->WebRequest("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", Collect(answers));
    AwaitOne(answers);
    EXPECT_EQ(answers.at(0).code, -1);
    EXPECT_FALSE(answers.at(0).text.empty());
    EXPECT_EQ(Logged(engine::LogType::Error).back(), answers.at(0).text);
    EXPECT_TRUE(NothingRaised());
}

TEST_F(VersionMgrQueryTest, TwoWebRequestsRunSideBySideAndEachGetsItsOwnAnswer) {
    LoopbackHttpServer server;
    LoopbackHttpResponse held{200, "OK", {}, "first"};
    // The server keeps this answer back until Release(), which fixes the order in which the two
    // requests end.
    held.hold = true;
    server.SetResponse("/first", held);
    server.SetResponse("/second", {200, "OK", {}, "second"});
    engine::Http::SetBackend(std::make_shared<engine::CurlHttpBackend>());

    std::vector<Answer> first;
    std::vector<Answer> second;
    mgr->WebRequest(server.Url("/first"), Collect(first));
    mgr->WebRequest(server.Url("/second"), Collect(second));
    // The second ends while the first is still held by the server. The two go out side by side,
    // so the first may reach the server after the second is answered: wait for both.
    ASSERT_TRUE(StepUntil([&] { return !second.empty() && server.RequestCount("/first") == 1u; }));
    // Shows that the second answer did not wait for the first, and that it did not land in the
    // first one's vector.
    EXPECT_TRUE(first.empty());
    server.Release("/first");
    AwaitOne(first);
    // AwaitOne() has stepped more frames by now, so this also rules out a second callback for the
    // request that ended earlier.
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(first.at(0).code, 0);
    EXPECT_EQ(first.at(0).text, "first");
    EXPECT_EQ(second.at(0).code, 0);
    EXPECT_EQ(second.at(0).text, "second");
    EXPECT_TRUE(NothingRaised());
}

struct ScanCase {
    const char* body;
    ServerStateScan expected;
};

TEST(ServerStateScanTest, FindsEveryKeyWithAWordAfterIt) {
    // The key needs its quotes, and a word is a run of ASCII letters, digits and underscores
    // directly after the colon. In "state":"state":1 the first key is followed by a quote and is
    // skipped, and the second yields 1. The word is compared as text, so 01 counts as running, and
    // one word other than 1 is enough to outweigh the rest.
    const ScanCase cases[] = {
        {"", ServerStateScan::NoState},
        {"\"state\":", ServerStateScan::NoState},
        {"\"state\":-1", ServerStateScan::NoState},
        {"state:1", ServerStateScan::NoState},
        {"\"state\":1", ServerStateScan::AllMaintain},
        {"\"state\":1}\"state\":", ServerStateScan::AllMaintain},
        {"\"state\":1_", ServerStateScan::Running},
        {"\"state\":1x", ServerStateScan::Running},
        {"\"state\":\"state\":1", ServerStateScan::AllMaintain},
        {"\"state\":01", ServerStateScan::Running},
        {"\"state\":\xC3\xA9", ServerStateScan::NoState},  // non-ASCII letters are no word
        {"\"state\":1,\"state\":true", ServerStateScan::Running},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(ScanServerStates(c.body), c.expected) << c.body;
    }
}

}  // namespace
}  // namespace version_test
