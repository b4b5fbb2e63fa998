// The version check driver against the loopback gateway: attempts, time-outs and proxy gateways
// on the virtual clock, the take-over of a reply, the whole of step 3 to the next step, the size
// question with the free-space answer, the error dialogs and the scripts' one-shot fetch.
#include <gtest/gtest.h>

#include <fstream>

#include "host/patch/version/NetConst.h"
#include "host/patch/version/OSUtils.h"
#include "host/patch/version/VersionConnTexts.h"
#include "host/patch/version/VersionTexts.h"
#include "host/sdk/DramselSdkMgr.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/core/Time.h"
#include "tests/update/UpdateFixture.h"
#include "tools/loopback/Gateway.h"

namespace update_test {
namespace {

using loopback::Gateway;
using loopback::GatewayMode;
using loopback::GatewayOptions;

class CheckTest : public UpdateTest {
protected:
    static constexpr float kFine = 0.001f;
    // Long enough that the silent gateway has accepted and read each request before it times out.
    static constexpr float kSilentStep = 0.01f;
    ~CheckTest() override {
        for (auto* server : {direct.get(), proxy.get()}) {
            if (server != nullptr) {
                server->Stop();
            }
        }
        DramselSdkMgr::Reset();
    }

    std::unique_ptr<Gateway> Listen(const std::string& mode, p10::sc_10801 reply = {}) {
        GatewayOptions options;
        options.modes = {GatewayMode::Parse(mode)};
        options.reply = std::move(reply);
        options.bound = std::chrono::seconds(60);
        auto server = std::make_unique<Gateway>(std::move(options));
        server->Start();
        return server;
    }
    // The first gateway and the single proxy on loopback listeners.
    void Gateways(const std::string& directMode, const std::string& proxyMode,
                  p10::sc_10801 reply = {}) {
        direct = Listen(directMode, reply);
        proxy = Listen(proxyMode, reply);
        NetConst::INIT_GATEWAY_HOST() = "127.0.0.1";
        NetConst::INIT_GATEWAY_PORT() = direct->port();
        NetConst::ProxyList() = {std::make_shared<UrlInfo>("127.0.0.1", proxy->port())};
    }
    // Frames of `step` seconds until the condition holds; false after `seconds` of virtual time.
    // Runs that wait on a loopback answer take fine steps, so that the answer's real latency
    // stays far below the query's time-out on the virtual clock.
    static bool Frames(const std::function<bool()>& done, double seconds, float step = 1.0f / 30) {
        const double end = engine::Time::realtimeSinceStartupAsDouble() + seconds;
        while (!done()) {
            if (engine::Time::realtimeSinceStartupAsDouble() > end) {
                return false;
            }
            engine::FrameLoop::Step(step);
        }
        return true;
    }
    // Frames until the condition holds, however much virtual time that takes; false after 20 s
    // of real time. For runs that wait on the loopback servers.
    static bool Until(const std::function<bool()>& done) {
        return engine::testing::PollUntil(
            done, [] { engine::FrameLoop::Step(kFine); }, std::chrono::seconds(20));
    }
    void StartStep3() {
        versions->Init(engine::Callback<void()>::FromFunctor([this] { ++nexts; }, this));
    }

    std::unique_ptr<Gateway> direct;
    std::unique_ptr<Gateway> proxy;
    int nexts = 0;
};

// A silent gateway: attempts of 3, 4 and 5 seconds, three of 6 to the proxy, then the retry
// dialog, whose confirm repeats both; with proxyEnable false a confirm gives direct ones only.
TEST_F(CheckTest, ASilentGatewayTimesOutThenTheProxyThenTheRetryDialog) {
    Road();
    Gateways("silent", "silent");
    const std::string timeout =
        std::string("CONNECTION TIMEOUT, STATE : ") + version_conn_texts::kWaitReply;
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    StartStep3();
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 40, kSilentStep));
    const double took = engine::Time::realtimeSinceStartupAsDouble() - start;
    EXPECT_GE(took, 3 + 4 + 5 + 6 + 6 + 6);
    EXPECT_LT(took, 3 + 4 + 5 + 6 + 6 + 6 + 0.5);
    EXPECT_EQ(Count(timeout), 6u);
    EXPECT_EQ(Count("connect lost.. use proxy"), 3u);
    EXPECT_EQ(DialogText(), Translation::Locale().VersionMgr_143);
    EXPECT_EQ(versions->connectTimeOut, VersionMgr::MAX_CONNECT_TIMEOUT);
    // The gateways log a connection on their own thread once the client has closed it.
    ASSERT_TRUE(direct->WaitForClosed(3));
    ASSERT_TRUE(proxy->WaitForClosed(3));
    EXPECT_EQ(direct->log().size(), 3u);
    EXPECT_EQ(proxy->log().size(), 3u);
    // The request: gateway state 63, channel id "0".
    ASSERT_FALSE(direct->log()[0].frames.empty());
    EXPECT_EQ(direct->log()[0].frames[0].bytes,
              (std::vector<uint8_t>{0x00, 0x0A, 0x00, 0x2A, 0x30, 0x00, 0x00, 0x08, 0x3F, 0x12,
                                    0x01, 0x30}));

    Press("confirm");
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 40, kSilentStep));
    EXPECT_EQ(Count(timeout), 12u);
    ASSERT_TRUE(direct->WaitForClosed(6));
    ASSERT_TRUE(proxy->WaitForClosed(6));
    EXPECT_EQ(direct->log().size(), 6u);
    EXPECT_EQ(proxy->log().size(), 6u);

    versions->proxyEnable = false;
    Press("confirm");
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 40, kSilentStep));
    ASSERT_TRUE(direct->WaitForClosed(9));
    EXPECT_EQ(direct->log().size(), 9u);
    EXPECT_EQ(proxy->log().size(), 6u);
    Press("cancel");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(nexts, 0);
}

// No listener: each attempt ends at once by the connection error; a garbage reply gives
// "数据错误" and the next attempt; neither blocks on the time-out.
TEST_F(CheckTest, RefusedAndGarbageAttemptsEndWithoutWaitingForTheTimeOut) {
    Road();
    for (const char* mode : {"refuse", "raw"}) {
        SCOPED_TRACE(mode);
        versions->useProxy = false;
        versions->proxyEnable = false;
        if (std::string(mode) == "refuse") {
            Gateways("answer", "answer");
            direct->Stop();
        } else {
            Gateways("raw", "raw");
        }
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        versions->StartCheck();
        ASSERT_TRUE(Frames([] { return DialogShown(); }, 10, kFine));
        EXPECT_LT(engine::Time::realtimeSinceStartupAsDouble() - start, 3.0);
        Press("close");
    }
}

// The whole of step 3 against the loopback gateway and CDN: the reply is taken over, both groups
// are updated after the size question, "dependencies" is checked, "version-s.txt" holds the
// gateway state and the next step starts.
TEST_F(CheckTest, StepThreeTakesTheReplyOverUpdatesAndStartsTheNextStep) {
    Road();
    versions->groupVerDict.clear();
    carvosk->SetCdnUrlList({});
    Gateways("answer", "answer",
             Reply({kDefaultEntry, kCharEntry, "l-a", "l-b", "dTag-0"}, Bases()));
    FreeSpace(5000);
    const double begun = engine::Time::realtimeSinceStartupAsDouble();
    StartStep3();
    ASSERT_TRUE(Until([] { return DialogShown(); }));
    EXPECT_EQ(DialogText(), VersionMgr::SizeQuestionText(3000 + 11 + 70000 + 4, 0));
    EXPECT_EQ(versions->groupVerDict.at("DEFAULT_RES"), kDefaultEntry);
    EXPECT_EQ(versions->groupVerDict.at("CHAR"), kCharEntry);
    EXPECT_EQ(NetConst::GATEWAY_HOST(), "127.0.0.1");
    EXPECT_EQ(NetConst::GATEWAY_PORT(), 7100);
    EXPECT_EQ(NetConst::getwayType(), 2);
    EXPECT_EQ(VersionMgr::GAME_HOME_PAGE(), "https://home.update.test/");
    EXPECT_EQ(versions->timestamp, 1700000000);
    // Taken when the reply came, rounded up: after the start, not after now.
    EXPECT_GE(versions->realStartUpTimeWhenSetServerTime, static_cast<int32_t>(std::ceil(begun)));
    EXPECT_LE(versions->realStartUpTimeWhenSetServerTime,
              static_cast<int32_t>(std::ceil(engine::Time::realtimeSinceStartupAsDouble())));
    EXPECT_EQ(carvosk->GetCdnUrlList(), Bases());
    EXPECT_TRUE(FreeConnectMgr::inst().IsFinishAll());
    EXPECT_EQ(FreeConnectMgr::inst().total, static_cast<int>(Bases().size()));
    EXPECT_FALSE(Mgr().IsUseDownloadBackgrond());
    EXPECT_TRUE(Logs("match group ver DEFAULT_RES, " + std::string(kDefaultEntry)));
    Press("confirm");
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    EXPECT_EQ(nexts, 1);
    EXPECT_TRUE(versions->_updateComplete);
    for (const auto& [path, bytes] : served) {
        EXPECT_EQ(Bundle(path), bytes) << path;
    }
    EXPECT_EQ(Read(DataPath("version-s.txt")), "63");
    EXPECT_EQ(quits, 0);
}

// A broken "dependencies" after an update: the repair question with its size, the repair, the
// final dialog that quits; a declined repair quits too, and neither run reaches the next step.
TEST_F(CheckTest, ABrokenDependenciesFileIsRepairedAndTheApplicationQuits) {
    Road({{"dependencies", "deps"}}, {});
    versions->groupVerDict.clear();
    Gateways("answer", "answer", Reply({kDefaultEntry, kCharEntry}, Bases()));
    FreeSpace(5000);
    StartStep3();
    ASSERT_TRUE(Until([] { return DialogShown(); }));
    Press("confirm");
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    ASSERT_EQ(Bundle("dependencies"), "deps");

    const auto& t = Translation::Locale();
    for (const char* answer : {"confirm", "cancel"}) {
        SCOPED_TRACE(answer);
        const int quitsBefore = quits;
        std::ofstream(DataPath("AssetBundles/dependencies"), std::ios::binary) << "broken!";
        versions->StartCheck();
        ASSERT_TRUE(Until([] { return DialogShown(); }));
        EXPECT_EQ(DialogText(), FormatText(t.DownloadMgr_180, ::HashUtil::BytesToString(4)));
        Press(answer);
        if (std::string(answer) == "cancel") {
            EXPECT_EQ(quits, quitsBefore + 1);
            continue;
        }
        ASSERT_TRUE(Until([&t] { return DialogShown() && DialogText() == t.DownloadMgr_182; }));
        EXPECT_EQ(Bundle("dependencies"), "deps");
        Press("confirm");
        EXPECT_EQ(quits, quitsBefore + 1);
    }
    EXPECT_EQ(nexts, 1);
}

// A gateway that closes right after accepting: nothing ends the attempt but its time-out, so the
// three direct attempts take 3, 4 and 5 seconds before the retry dialog.
TEST_F(CheckTest, AGatewayThatClosesAfterAcceptingEndsEachAttemptByTheTimeOut) {
    Road();
    versions->proxyEnable = false;
    Gateways("close", "close");
    const std::string timeout =
        std::string("CONNECTION TIMEOUT, STATE : ") + version_conn_texts::kWaitReply;
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    versions->StartCheck();
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 20, kSilentStep));
    const double took = engine::Time::realtimeSinceStartupAsDouble() - start;
    EXPECT_GE(took, 3 + 4 + 5);
    EXPECT_LT(took, 3 + 4 + 5 + 0.5);
    EXPECT_EQ(Count(timeout), 3u);
    EXPECT_EQ(DialogText(), Translation::Locale().VersionMgr_143);
    ASSERT_TRUE(direct->WaitForClosed(3));
    EXPECT_EQ(direct->log().size(), 3u);
    EXPECT_TRUE(proxy->log().empty());
}

// Which gateway the scripts log in to: a reply over the first gateway keeps its gateway_ip and
// records proxy_ip as the proxy gateway; the same reply reached over the proxy makes proxy_ip the
// login gateway.
TEST_F(CheckTest, AReplyOverTheProxyMakesItsProxyTheLoginGateway) {
    Road();
    auto reply = Reply({kDefaultEntry, kCharEntry}, Bases());
    reply.set_proxy_ip("127.0.0.9");
    reply.set_proxy_port(7200);
    for (const bool overProxy : {false, true}) {
        SCOPED_TRACE(overProxy ? "over the proxy" : "direct");
        versions->hashStrings.reset();
        versions->SetUseProxy(overProxy);
        Gateways("answer", "answer", reply);
        versions->StartRoutine(versions->RequestVersion());
        ASSERT_TRUE(Until([this] { return versions->hashStrings.has_value(); }));
        ASSERT_TRUE((overProxy ? proxy : direct)->WaitForClosed(1));
        EXPECT_TRUE((overProxy ? direct : proxy)->log().empty());
        EXPECT_EQ(NetConst::GATEWAY_HOST(), overProxy ? "127.0.0.9" : "127.0.0.1");
        EXPECT_EQ(NetConst::GATEWAY_PORT(), overProxy ? 7200 : 7100);
        EXPECT_EQ(NetConst::PROXY_GATEWAY_HOST(), "127.0.0.9");
        EXPECT_EQ(NetConst::PROXY_GATEWAY_PORT(), 7200);
        EXPECT_EQ(Count("connect lost.. use proxy"), overProxy ? 1u : 0u);
    }
}

// The reply's other entries: exactly two "l-" entries become the script bundle's hashes (one or
// three leave them as they were); "dTag-1", or "ForceBGDownloadConfig.txt" holding "true",
// turns the background download on.
TEST_F(CheckTest, TheReplysScriptHashesAndBackgroundTagAreTakenOver) {
    Road();
    auto host = engine::SceneObject::Create("LuaScriptMgr");
    auto* scripts = host->AddComponent<LuaScriptMgr>();
    ASSERT_EQ(LuaScriptMgr::Inst(), scripts);
    struct Row {
        std::vector<std::string> extra;
        bool forceFile;
        const char* luaHash;
        const char* luaHash64;
        bool background;
    };
    for (const Row& row :
         {Row{{"l-one"}, false, "kept", "kept64", false},
          Row{{"l-a", "l-b"}, false, "a", "b", false},
          Row{{"l-x", "l-y", "l-z"}, false, "kept", "kept64", false},
          Row{{"dTag-1"}, false, "kept", "kept64", true},
          Row{{"dTag-0"}, true, "kept", "kept64", true}, Row{{}, false, "kept", "kept64", false}}) {
        std::string trace;
        for (const auto& entry : row.extra) {
            trace += entry + " ";
        }
        SCOPED_TRACE(trace + (row.forceFile ? "with the force file" : ""));
        scripts->luaHash = "kept";
        scripts->luaHash64 = "kept64";
        std::filesystem::remove(DataPath("ForceBGDownloadConfig.txt"));
        if (row.forceFile) {
            std::ofstream(DataPath("ForceBGDownloadConfig.txt"), std::ios::binary) << "true";
        }
        Mgr().IsUseDownloadBackgrond(!row.background);
        std::vector<std::string> entries = {kDefaultEntry};
        entries.insert(entries.end(), row.extra.begin(), row.extra.end());
        Gateways("answer", "answer", Reply(entries, Bases()));
        versions->hashStrings.reset();
        versions->StartRoutine(versions->RequestVersion());
        ASSERT_TRUE(Until([this] { return versions->hashStrings.has_value(); }));
        EXPECT_EQ(*versions->hashStrings, std::vector<std::string>{kDefaultEntry});
        EXPECT_EQ(scripts->luaHash, row.luaHash);
        EXPECT_EQ(scripts->luaHash64, row.luaHash64);
        EXPECT_EQ(Mgr().IsUseDownloadBackgrond(), row.background);
    }
    std::filesystem::remove(DataPath("ForceBGDownloadConfig.txt"));
    engine::Object::DestroyImmediate(host.get());
}

// The version check's conversion sends nothing: the CDN list counts as answered at once, an
// empty one with nothing to wait for, and no free host is recorded.
TEST_F(CheckTest, TheFreeHostTableCountsTheCdnListAsConvertedAtOnce) {
    Road();
    for (const auto& list : {Bases(), std::vector<std::string>{}}) {
        SCOPED_TRACE(list.size());
        carvosk->SetCdnUrlList(list);
        FreeConnectMgr::Reset();
        FreeConnectMgr::inst().ConvertFreeUrl();
        EXPECT_TRUE(FreeConnectMgr::inst().urls.empty());
        EXPECT_EQ(FreeConnectMgr::inst().total, static_cast<int>(list.size()));
        EXPECT_EQ(FreeConnectMgr::inst().count, static_cast<int>(list.size()));
        EXPECT_TRUE(FreeConnectMgr::inst().IsFinishAll());
    }
}

// A restart with the entries kept asks no gateway: it waits for the free-host table, then
// starts the update, which asks the size question.
TEST_F(CheckTest, ARestartWithKeptEntriesWaitsForTheFreeHostsThenUpdatesWithoutAQuery) {
    Road();
    versions->hashStrings = std::vector<std::string>{kDefaultEntry, kCharEntry};
    versions->groupVerDict = {{"DEFAULT_RES", kDefaultEntry}, {"CHAR", kCharEntry}};
    Gateways("answer", "answer", Reply({kDefaultEntry, kCharEntry}, Bases()));
    FreeSpace(5000);
    versions->_updateCompleteFunc =
        engine::Callback<void()>::FromFunctor([this] { ++nexts; }, this);
    FreeConnectMgr::inst().total = 1;
    FreeConnectMgr::inst().count = 0;
    versions->StartCheck();
    for (int frame = 0; frame < 30; ++frame) {
        engine::FrameLoop::Step(1.0f / 30);
    }
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(DownloadUI::Inst().updatePanelProgressInfoTxt->text(),
              Translation::Locale().VersionMgr_115);
    FreeConnectMgr::inst().count = 1;
    ASSERT_TRUE(Until([] { return DialogShown(); }));
    EXPECT_EQ(DialogText(), VersionMgr::SizeQuestionText(3000 + 11 + 70000 + 4, 0));
    EXPECT_TRUE(direct->log().empty());
    EXPECT_TRUE(proxy->log().empty());
    Press("confirm");
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    EXPECT_EQ(Bundle("char/hero.ab"), std::string(70000, 'h'));
    EXPECT_TRUE(direct->log().empty());
}

// A reply without any "$" entry counts as a failed query although its gateway fields are taken.
TEST_F(CheckTest, AReplyWithoutGroupEntriesCountsAsFailed) {
    Road();
    versions->proxyEnable = false;
    Gateways("answer", "answer", Reply({"l-a"}, {}));
    versions->StartCheck();
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 10, kFine));
    EXPECT_EQ(DialogText(), Translation::Locale().VersionMgr_143);
    EXPECT_EQ(NetConst::GATEWAY_PORT(), 7100);
    EXPECT_EQ(direct->log().size(), 1u);
}

// The size question: with and without major bytes, and the low-space warning at 300 MB but not
// at 301; an answer the utility cannot give counts as enough and is logged.
TEST_F(CheckTest, TheSizeQuestionAppendsTheLowSpaceWarningOnlyAtThreeHundredOrLess) {
    Road();
    const auto& t = Translation::Locale();
    FreeSpace(301);
    EXPECT_EQ(VersionMgr::SizeQuestionText(2048, 0),
              FormatText(t.VersionMgr_256, ::HashUtil::BytesToString(2048)));
    EXPECT_EQ(VersionMgr::SizeQuestionText(3072, 1024),
              FormatText(t.Download_With_Major, ::HashUtil::BytesToString(3072),
                         ::HashUtil::BytesToString(2048), ::HashUtil::BytesToString(1024)));
    EXPECT_TRUE(Logs("Get Free Space 301"));
    FreeSpace(300);
    EXPECT_EQ(VersionMgr::SizeQuestionText(2048, 0),
              FormatText(t.VersionMgr_256, ::HashUtil::BytesToString(2048)) + t.VersionMgr_258);
    for (std::optional<int64_t> answer : {std::optional<int64_t>(-1), std::optional<int64_t>()}) {
        FreeSpace(answer);
        const size_t before = Count("Get Free Space Exeption.");
        EXPECT_TRUE(OSUtils::CheckFreeDiskspaceEnough());
        EXPECT_EQ(Count("Get Free Space Exeption."), before + 1);
    }
    GroupMainHelper::SavePrefs(DMFileChecker::Prefs::Min);
    FreeSpace(5000);
    EXPECT_EQ(
        VersionMgr::SizeQuestionText(2048, 0),
        FormatText(t.VersionMgr_256, ::HashUtil::BytesToString(2048)) + t.Min_PaintingPrefs_Tip);
}

// The simulated utility answers the data folder's free megabytes.
TEST_F(CheckTest, TheDeviceUtilityAnswersTheDataFoldersFreeMegabytes) {
    Road();
    android::RegisterDiskspaceUtil(data);
    const auto space = std::filesystem::space(data);
    EXPECT_EQ(android::FreeMegabytes(data), static_cast<int64_t>(space.available >> 20));
    EXPECT_EQ(android::FreeMegabytes(data + "/missing/folder"), -1);
}

// The error table: confirm restarts the check with the kept entries, cancel quits; the newer
// package's confirm only opens the home page.
TEST_F(CheckTest, TheErrorDialogsRestartQuitOrOpenTheHomePage) {
    Road();
    versions->hashStrings = std::vector<std::string>{"$DEFAULT_RES$1$3$0", kCharEntry};
    versions->groupVerDict = {{"DEFAULT_RES", "$DEFAULT_RES$1$3$0"}, {"CHAR", kCharEntry}};
    versions->_updateCompleteFunc =
        engine::Callback<void()>::FromFunctor([this] { ++nexts; }, this);
    versions->StartCheck();
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 10));
    EXPECT_EQ(DialogText(), Translation::Locale().VersionMgr_201);
    EXPECT_TRUE(Logs("ErrorAction Code:NEED_DOWNLOAD_NEWER_PACKAGE"));
    Press("confirm");
    EXPECT_EQ(engine::UrlOpener::Opened(), std::vector<std::string>{VersionMgr::GAME_HOME_PAGE()});
    for (int frame = 0; frame < 30; ++frame) {
        engine::FrameLoop::Step(1.0f / 30);
    }
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(quits, 0);

    // A first group with no entry: FETCH_VER_FAILED; confirm retries with the same entries.
    versions->groupVerDict = {{"CHAR", kCharEntry}};
    versions->StartCheck();
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 10));
    EXPECT_EQ(DialogText(), Translation::Locale().UPDATE_ERROR_FETCH_VER_FAILED);
    Press("confirm");
    ASSERT_TRUE(Frames([] { return DialogShown(); }, 10));
    EXPECT_EQ(Count("ErrorAction Code:FETCH_VER_FAILED"), 2u);
    Press("cancel");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(nexts, 0);
}

// The error table through the start-up update: each row's failure shows its dialog; confirm
// starts the check again with the kept entries, which fails the same way; cancel quits.
TEST_F(CheckTest, EachErrorRowShowsItsDialogConfirmRetriesAndCancelQuits) {
    Road();
    FreeSpace(5000);
    CarvoskUpdater::Inst().IsAllowed(false);
    versions->_updateCompleteFunc =
        engine::Callback<void()>::FromFunctor([this] { ++nexts; }, this);
    const auto& t = Translation::Locale();
    struct Row {
        const char* code;
        std::map<std::string, std::string> entries;
        bool dropFile;  // a listed file the CDN no longer has
        std::string text;
    };
    for (const Row& row :
         {Row{"FETCH_VER_FAILED", {{"CHAR", kCharEntry}}, false, t.UPDATE_ERROR_FETCH_VER_FAILED},
          Row{"HASH_CHECK_FAILED",
              {{"DEFAULT_RES", kDefaultEntry}, {"CHAR", "$CHAR$9"}},
              false,
              t.VersionMgr_177},
          Row{"DOWNLOAD_FAILED",
              {{"DEFAULT_RES", kDefaultEntry}, {"CHAR", kCharEntry}},
              true,
              t.Download_Fail}}) {
        SCOPED_TRACE(row.code);
        for (const auto& group : groups) {
            group->Clear();
        }
        if (row.dropFile) {
            std::filesystem::remove(temp.path() + "/cdn/android/resource/" +
                                    engine::Md5Hex(kChars[1].second));
        }
        versions->hashStrings = std::vector<std::string>{kDefaultEntry, kCharEntry};
        versions->groupVerDict = row.entries;
        const std::string logged = std::string("ErrorAction Code:") + row.code;
        const int quitsBefore = quits;
        versions->StartCheck();
        ASSERT_TRUE(Until([] { return DialogShown(); }));
        if (DialogText() != row.text) {
            // The size question comes first when files are to be fetched.
            EXPECT_EQ(DialogText(), VersionMgr::SizeQuestionText(3000 + 11 + 70000 + 4, 0));
            Press("confirm");
            ASSERT_TRUE(Until([] { return DialogShown(); }));
        }
        EXPECT_EQ(DialogText(), row.text);
        EXPECT_EQ(Count(logged), 1u);
        const size_t started = Count(version_texts::kCheckUpdateStarted);
        Press("confirm");
        EXPECT_EQ(Count(version_texts::kCheckUpdateStarted), started + 1);
        EXPECT_EQ(quits, quitsBefore);
        ASSERT_TRUE(Until([] { return DialogShown(); }));
        if (row.dropFile) {
            // The retry asks again for the one file that failed.
            EXPECT_EQ(DialogText(), VersionMgr::SizeQuestionText(70000, 0));
        } else {
            EXPECT_EQ(DialogText(), row.text);
            EXPECT_EQ(Count(logged), 2u);
        }
        Press("cancel");
        EXPECT_EQ(quits, quitsBefore + 1);
        EXPECT_EQ(nexts, 0);
    }
}

// The scripts' one-shot fetch: the first entry's version, and nothing for a bad entry or a
// silent gateway (disposed after 4 seconds).
TEST_F(CheckTest, FetchVersionCallsBackWithTheFirstEntrysVersionOrNothing) {
    Road();
    struct Row {
        const char* mode;
        const char* entry;
        std::optional<std::string> version;
    };
    for (const Row& row : {Row{"answer", "$DEFAULT_RES$1$2$3", "1.2.3"},
                           Row{"answer", "$DEFAULT_RES$1$x$3", std::nullopt},
                           Row{"silent", "$DEFAULT_RES$1$2$3", std::nullopt}}) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.entry);
        Gateways(row.mode, "answer", Reply({row.entry}, {}));
        std::optional<std::string> got;
        versions->FetchVersion(VersionMgr::FetchVersionCallback(
            engine::Callback<void(std::shared_ptr<System::Version>)>::FromFunctor(
                [&got](std::shared_ptr<System::Version> version) { got = version->ToString(); },
                &got)));
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        Frames([] { return false; }, 5, kFine);
        EXPECT_EQ(got, row.version);
        if (std::string(row.mode) == "silent") {
            ASSERT_TRUE(direct->WaitForClosed(1));
            EXPECT_EQ(direct->log()[0].closedBy, "client");
            EXPECT_GE(direct->log()[0].closedAt.count(), 0);
        }
        (void)start;
    }
    EXPECT_TRUE(Logs("lua fetch verion:1.2.3"));
}

}  // namespace
}  // namespace update_test
