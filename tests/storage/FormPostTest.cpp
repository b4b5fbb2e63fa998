// The form-POST client and the conversion report against loopback servers: what a POST sends,
// its failures ("respond:" and no callback), where its callback runs, the report's query, and
// the time stamp's rounding.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "StorageFixture.h"
#include "host/sdk/webrequest/DR2S.h"
#include "host/sdk/webrequest/HttpWebMananger.h"
#include "platform/assets/Package.h"
#include "platform/core/Dispatcher.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "platform/net/testing/TestCertificates.h"
#include "tests/assets/TempFolder.h"

namespace {

using namespace storage_test;
using Hesksdk::webrequest::FormParameters;
using Hesksdk::webrequest::HttpWebMananger;

constexpr const char* kAgent = "FormAgent/9.9 (test)";

struct Answers {
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
    std::size_t count() {
        std::lock_guard lock(mutex);
        return texts.size();
    }
};

class FormPostTest : public ::testing::Test {
protected:
    FormPostTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        package.Write("package.json", R"({"version": "1.2.3"})");
        package.Write("resources/Settings/Edition.asset",
                      std::string(R"({"gatewayHost": "gw.invalid", "proxyGatewayAddress": )") +
                          R"("192.0.2.1", "gameHomePage": "https://home.invalid/", )" +
                          R"("formPostUserAgent": ")" + kAgent + R"("})");
        engine::Package::Open(package.path());
        engine::Http::SetBackend(std::make_shared<engine::CurlHttpBackend>());
    }
    ~FormPostTest() override {
        // Ends the HTTP client's worker before the process's exit-time clean-ups.
        engine::Http::SetBackend(nullptr);
        engine::Package::Close();
        engine::Dispatcher::Clear();
    }

    Hesksdk::webrequest::ResponseCallback Collect(Answers& into) {
        return [&into](const std::string& text) {
            std::lock_guard lock(into.mutex);
            into.texts.push_back(text);
            into.threads.push_back(std::this_thread::get_id());
        };
    }
    void Post(const std::string& url, const FormParameters* parameters, Answers& into) {
        HttpWebMananger::CreatePostHttpResponse(url, parameters, "utf-8", Collect(into));
    }

    engine::TempFolder package;
    SharedLogCapture log;
};

TEST_F(FormPostTest, APostSendsTheFormOverHttp10WithTheSettingsUserAgent) {
    engine::testing::LoopbackHttpServer server;
    server.SetResponse("/form", {200, "OK", {}, "answer text"});
    const FormParameters pairs = {{"a", "1"}, {"b", "2"}};
    const FormParameters none;
    Answers answers;
    Post(server.Url("/form"), &pairs, answers);
    ASSERT_TRUE(server.WaitForRequests(1));
    Post(server.Url("/form"), &none, answers);
    ASSERT_TRUE(server.WaitForRequests(2));
    Post(server.Url("/form"), nullptr, answers);
    ASSERT_TRUE(server.WaitForRequests(3));
    ASSERT_TRUE(engine::testing::PollUntil([&] { return answers.count() == 3; }));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.version, "HTTP/1.0");
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.Header("User-Agent"), kAgent);
    }
    EXPECT_EQ(requests[0].body, "a=1&b=2");
    EXPECT_EQ(requests[1].body, "");
    EXPECT_EQ(requests[2].body, "");
    ASSERT_EQ(answers.count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(answers.texts[i], "answer text");
        EXPECT_NE(answers.threads[i], std::this_thread::get_id());
    }
}

TEST_F(FormPostTest, FailuresLogRespondAndCallNothing) {
    engine::testing::LoopbackHttpServer plain;
    engine::testing::LoopbackHttpResponse held{200, "OK", {}, "the answer, never sent"};
    held.hold = true;
    plain.SetResponse("/held", held);
    plain.SetResponse("/error", {500, "Internal Server Error", {}, "oops"});
    engine::testing::TestCertificateAuthority unknownCa;
    engine::testing::LoopbackHttpServer tls(unknownCa.Issue({"127.0.0.1"}));
    tls.SetResponse("/form", {200, "OK", {}, "never"});

    Answers answers;
    Post(plain.Url("/held"), nullptr, answers);
    Post(plain.Url("/error"), nullptr, answers);
    Post(tls.Url("/form"), nullptr, answers);
    // Each failure logs its line as its request ends; the held one after its 2000 ms time-out.
    ASSERT_TRUE(engine::testing::PollUntil([&] { return log.lines().size() >= 3; }))
        << log.text();
    plain.Release("/held");
    EXPECT_EQ(answers.count(), 0u);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u) << log.text();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("[error] respond:", 0), 0u) << line;
    }
    EXPECT_TRUE(log.Contains("respond:Request timeout")) << log.text();
    EXPECT_TRUE(log.Contains("500")) << log.text();
}

TEST_F(FormPostTest, TheReportSendsItsPairsInOrderAndLogsOnlyTheAnswer) {
    engine::testing::LoopbackHttpServer server;
    server.SetResponse("/pagead/conversion/app/1.0", {200, "OK", {}, "report answer"});
    DR2S::Host() = server.Url("");
    const std::string prefix = "/pagead/conversion/app/1.0?";
    const std::string common =
        "rdid=DEVICE&id_type=advertisingid&lat=0&app_version=1.2.3&"
        "os_version=Android%20OS%2013%20/%20API-33&sdk_version=1.9.5r6&"
        "timestamp=1700000000.000001";
    DR2S::S2S("TOKENMARKER", "LINK", "open", "", "", "DEVICE", "1700000000");
    ASSERT_TRUE(server.WaitForRequests(1));
    DR2S::S2S("TOKENMARKER", "LINK", "buy", "data", "9.99", "DEVICE", "1700000000");
    ASSERT_TRUE(server.WaitForRequests(2));
    ASSERT_TRUE(engine::testing::PollUntil([&] {
        return log.lines().size() == 2;
    }));
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].target,
              prefix + "dev_token=TOKENMARKER&link_id=LINK&app_event_type=custom&"
                       "app_event_name=open&" + common + "&currency_code=USD");
    EXPECT_EQ(requests[1].target,
              prefix + "dev_token=TOKENMARKER&link_id=LINK&app_event_type=custom&"
                       "app_event_name=buy&app_event_data=data&" + common +
                  "&value=9.99&currency_code=USD");
    EXPECT_EQ(requests[0].body, "");
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line, "[info] report answer");
    }
}

TEST(TimeStampTest, MillisecondsRoundHalfAwayFromZeroThenTruncate) {
    const int64_t second = engine::WallClock::FromCivil({2023, 11, 14, 22, 13, 20, 0}) -
                           engine::WallClock::kUnixEpochTicks;
    const int64_t base = engine::WallClock::kUnixEpochTicks + second;
    const std::string s = std::to_string(second / engine::WallClock::kTicksPerSecond);
    const std::string next = std::to_string(second / engine::WallClock::kTicksPerSecond + 1);
    FixUtc(base + 9'995'000);
    EXPECT_EQ(DR2S::GetTimeStamp(), next);
    FixUtc(base + 9'994'000);
    EXPECT_EQ(DR2S::GetTimeStamp(), s);
    engine::WallClock::UseSystemClock();
}

}  // namespace
