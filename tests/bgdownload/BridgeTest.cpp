// The background-download bridge: the hub's slots, both report roads (the proxy on a thread of
// the library, text messages to the receiver object), the facade's calls as the call record
// shows them, and the bridge's and receiver's lazy making.
#include <fstream>
#include <optional>
#include <sstream>

#include "host/sdk/download/DownloadMessages.h"
#include "platform/android/TextMessages.h"
#include "platform/core/SceneObject.h"
#include "tests/bgdownload/BridgeFixture.h"

namespace bgdownload_test {
namespace {

using DRDownloadCore::AllTaskDelegate;
using DRDownloadCore::DrDownloadSDK;
using DRDownloadCore::ProgressDelegate;
using DRDownloadCore::SingleTaskDelegate;
using DRNormalTool::DownloadTool;
using engine::LogType;

// Adds recording listeners to the bridge fixture, so that reports from both roads can be compared
// as plain text. A test makes the bridge, fills the slots with ListenAll() unless it wants them
// empty, and then sends reports through `proxy` or Deliver(); each one that gets through ends in
// Heard().
class HubTest : public BridgeTest {
protected:
    // Every listener call as one text: "single 0|a|12|m|msg", "all 1|msg", "progress ...".
    void ListenAll() {
        DownloadTool::SetSingleTaskCallback(SingleTaskDelegate::Base::FromFunctor(
            [this](int r, const callbacks::Str& path, int64_t size, const callbacks::Str& md5,
                   const callbacks::Str& msg) {
                // An empty field leaves two bars side by side, so a missing value stays visible:
                // code 1 with nothing else set reads "single 1||0||".
                Heard("single " + std::to_string(r) + "|" + path.str() + "|" +
                      std::to_string(size) + "|" + md5.str() + "|" + msg.str());
            },
            this));
        DownloadTool::SetAllTaskCallback(AllTaskDelegate::Base::FromFunctor(
            [this](int r, const callbacks::Str& msg) {
                Heard("all " + std::to_string(r) + "|" + msg.str());
            },
            this));
        DownloadTool::SetProgressCallback(ProgressDelegate::Base::FromFunctor(
            [this](int64_t offset, int total, int done, int failed, const callbacks::Str& speed) {
                Heard("progress " + std::to_string(offset) + "|" + std::to_string(total) + "|" +
                      std::to_string(done) + "|" + std::to_string(failed) + "|" + speed.str());
            },
            this));
    }
    void Heard(std::string text) {
        // Proxy reports arrive on the caller's thread, so both vectors change under the lock. They
        // grow together, and entry i of `threads` belongs to entry i of `heard` as long as neither
        // is cleared alone.
        std::lock_guard lock(mutex);
        heard.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    // Makes the bridge and its receiver object (an operation other than a setter).
    void MakeBridge() {
        // The speed mode itself doesn't matter here; any operation that reaches the library
        // registers the callback, and the check shows that the fake received its proxy.
        DownloadTool::SetSpeedMode(false);
        ASSERT_TRUE(proxy);
    }
    // The result says whether the message found its receiver, not whether it was well formed:
    // refused messages also give true.
    static bool Deliver(const std::string& method, const std::string& text) {
        return android::TextMessages::Deliver(DrDownloadSDK::ReceiverName(), method, text);
    }

    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
};

// A report that finds its slot empty logs "<slot> == null" and does nothing else, on both roads.
TEST_F(HubTest, AReportIntoAnEmptySlotLogsTheSlotNameAndIsDropped) {
    // ListenAll() is left out on purpose, so all three slots stay empty.
    MakeBridge();
    struct Case {
        std::string method;
        android::JavaArgs args;
        std::string text;
        std::string error;
    };
    // Each case holds the same report twice, as typed proxy arguments and as message text, with
    // the error that its slot logs.
    const std::vector<Case> cases = {
        {"SingleTaskEnd", {0, std::string("a"), int64_t{1}, std::string("m"), std::string()},
         "0,a,1,m,", DRDownloadCore::kSingleTaskEventNull},
        {"AllTaskEnd", {1, std::string("x")}, "1,x", DRDownloadCore::kAllTaskEventNull},
        {"Progress", {int64_t{5}, 1, 0, 0, std::string("s")}, "5,1,0,0,s",
         DRDownloadCore::kProgressEventNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        proxy->Call(c.method, c.args);
        EXPECT_TRUE(Deliver(c.method, c.text));
        // One error from each road. The total of 6 after the loop shows that nothing else was
        // logged as an error.
        EXPECT_EQ(Count(LogType::Error, c.error), 2u);
    }
    EXPECT_EQ(Errors(), 3u * 2u);
}

// The receiver's three parsers: fields split at every comma, numbers read invariantly; a
// malformed message logs the error and reaches no listener.
TEST_F(HubTest, TextMessagesReachTheListenersWithTheirFieldsOrAreRefused) {
    MakeBridge();
    ListenAll();
    struct Case {
        const char* method;
        const char* text;
        std::optional<std::string> heard;  // none: refused
    };
    // The number cases sit at the limits: an offset of 5000000000 needs 64 bits and passes,
    // 2147483648 is one more than an int count can hold, and twenty nines exceed 64 bits too.
    // Blanks around a number and one sign are accepted (" 7 ", "+3"), two signs are not. Extra
    // fields are dropped, which cuts "done, with a comma" to "done", while too few fields refuse
    // the message.
    const Case cases[] = {
        {"SingleTaskEnd", "0,ui/a.ab,12,0123abcd,done, with a comma",
         "single 0|ui/a.ab|12|0123abcd|done"},
        {"SingleTaskEnd", "1,,0,,", "single 1||0||"},
        {"AllTaskEnd", "1,some text", "all 1|some text"},
        {"AllTaskEnd", "0,", "all 0|"},
        {"Progress", "5000000000,3,1,0,1.2MB/s", "progress 5000000000|3|1|0|1.2MB/s"},
        {"Progress", " 7 ,+3,-1,0,x", "progress 7|3|-1|0|x"},
        {"SingleTaskEnd", "0,a,12,m", std::nullopt},
        {"SingleTaskEnd", "x,a,12,m,msg", std::nullopt},
        {"SingleTaskEnd", "0,a,1.5,m,msg", std::nullopt},
        {"AllTaskEnd", "1", std::nullopt},
        {"AllTaskEnd", "", std::nullopt},
        {"Progress", "x,3,1,0,s", std::nullopt},
        {"Progress", "1,3,1,0", std::nullopt},
        {"Progress", "1,2147483648,0,0,s", std::nullopt},
        {"Progress", "99999999999999999999,1,0,0,s", std::nullopt},
        {"Progress", "1,+-3,0,0,s", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " \"" + c.text + "\"");
        heard.clear();
        // Errors add up over the cases, so each is measured against the count just before its
        // delivery.
        const size_t errors = Errors();
        EXPECT_TRUE(Deliver(c.method, c.text));
        if (c.heard) {
            EXPECT_EQ(heard, std::vector<std::string>{*c.heard});
            EXPECT_EQ(Errors(), errors);
        } else {
            EXPECT_TRUE(heard.empty());
            // Exactly one error per refused message, and no listener called with half-read fields.
            EXPECT_EQ(Errors(), errors + 1);
        }
    }
}

// The example messages of docs/android.md reach the listeners.
TEST_F(HubTest, TheDocumentedMessagesReachTheListeners) {
    MakeBridge();
    ListenAll();
    std::ifstream doc(GAMEHOST_SOURCE_DIR "/docs/android.md");
    std::stringstream text;
    text << doc.rdbuf();
    const std::string all = text.str();
    // Looks for the first text block after the words "Example messages". If either is absent the
    // search ends in npos, also when it starts from npos, and the ASSERT stops the test before
    // substr is reached.
    const size_t start = all.find("```text\n", all.find("Example messages"));
    ASSERT_NE(start, std::string::npos);
    // 8 is the length of the opening fence with its newline (3 + 4 + 1). The block runs from there
    // up to the closing fence.
    std::istringstream block(all.substr(start + 8, all.find("```", start + 8) - start - 8));
    for (std::string line; std::getline(block, line);) {
        // Only the first blank separates the method from its text, so the text itself may contain
        // blanks, as in "1,2 file(s) failed".
        const size_t space = line.find(' ');
        EXPECT_TRUE(Deliver(line.substr(0, space), line.substr(space + 1)));
    }
    // The list is complete and in order, so adding, removing or changing an example in the
    // document means changing it here as well.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "single 0|ui/a.ab|12|0123456789abcdef0123456789abcdef|",
                         "progress 5000000000|3|1|0|1.2MB/s", "all 1|2 file(s) failed"}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(HubTest, TheProgressParserKeepsTheSixtyFourBitOffsetAndTheSpeedTextUnchanged) {
    // Calls the parser directly, without hub or listener, to look at the typed fields: the
    // listener's text would not show a number's type.
    const auto m = DRDownloadCore::ParseProgressMessage("5000000000,3,1,0,1.2MB/s");
    EXPECT_EQ(m.currentOffset, 5000000000LL);
    EXPECT_EQ(m.totalCount, 3);
    EXPECT_EQ(m.completedCount, 1);
    EXPECT_EQ(m.failedCount, 0);
    EXPECT_EQ(m.speed, "1.2MB/s");
}

// The proxy road runs the host listener on the library's thread; the message road on the main
// thread; both hand the listener equal values.
TEST_F(HubTest, AProxyReportFromAThreadAndAMessageReachTheListenerWithEqualValues) {
    MakeBridge();
    ListenAll();
    std::thread::id reporter;
    // This local thread hides the fixture's `library` field inside the test.
    std::thread library([&] {
        reporter = std::this_thread::get_id();
        // The argument types must be exact, since the proxy takes its values by type: a plain
        // literal would not be the 64-bit offset.
        proxy->Call("Progress", {int64_t{5000000000}, 3, 1, 0, std::string("1.2MB/s")});
        proxy->Call("SingleTaskEnd",
                    {0, std::string("ui/a.ab"), int64_t{12}, std::string("m5"), std::string("ok")});
    });
    // Joining before the messages are sent fixes the order, proxy reports at 0 and 1 and messages
    // at 2 and 3, and makes `reporter` readable here without a lock.
    library.join();
    EXPECT_TRUE(Deliver("Progress", "5000000000,3,1,0,1.2MB/s"));
    EXPECT_TRUE(Deliver("SingleTaskEnd", "0,ui/a.ab,12,m5,ok"));
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0], heard[2]);
    EXPECT_EQ(heard[1], heard[3]);
    EXPECT_EQ(threads[0], reporter);
    EXPECT_EQ(threads[1], reporter);
    // The message was delivered by this thread, so its listener ran here and not on the reporting
    // thread.
    EXPECT_EQ(threads[2], std::this_thread::get_id());
}

TEST_F(HubTest, ASecondSetterCallReplacesTheListener) {
    MakeBridge();
    int first = 0;
    int second = 0;
    DownloadTool::SetProgressCallback(ProgressDelegate::Base::FromFunctor(
        [&](int64_t, int, int, int, const callbacks::Str&) { ++first; }, &first));
    // A slot holds one listener: setting it replaces the earlier one and doesn't add to it.
    DownloadTool::SetProgressCallback(ProgressDelegate::Base::FromFunctor(
        [&](int64_t, int, int, int, const callbacks::Str&) { ++second; }, &second));
    proxy->Call("Progress", {int64_t{1}, 1, 0, 0, std::string("s")});
    EXPECT_TRUE(Deliver("Progress", "1,1,0,0,s"));
    EXPECT_EQ(first, 0);
    // One report per road, both to the newer listener.
    EXPECT_EQ(second, 2);
}

TEST_F(HubTest, TheProxyWritesShowLogToTheEngineLogAndRefusesUnknownMethods) {
    MakeBridge();
    proxy->Call("ShowLog", {std::string("library says hi")});
    EXPECT_EQ(Count(LogType::Log, "library says hi"), 1u);
    // An unknown method or unsuitable arguments throw back to the library's side, unlike a
    // malformed text message, which is only logged.
    EXPECT_THROW(proxy->Call("Nothing", {}), android::JavaException);
    EXPECT_THROW(proxy->Call("AllTaskEnd", {std::string("not a number")}), android::JavaException);
}

// ---- the facade and the holder, from the call record ----

TEST_F(BridgeTest, TheSettersTouchOnlyTheHub) {
    // Setting a slot, even to an empty delegate, must not start the bridge: no Java call is
    // recorded and no receiver object appears.
    DownloadTool::SetSingleTaskCallback({});
    DownloadTool::SetAllTaskCallback({});
    DownloadTool::SetProgressCallback({});
    EXPECT_TRUE(android::JavaCallRecord::Calls().empty());
    EXPECT_EQ(engine::SceneObject::Find(DrDownloadSDK::ReceiverName()), nullptr);
}

TEST_F(BridgeTest, PauseBeforeAnyDownloadMakesTheBridgeThenTheReceiverThenPasses) {
    DownloadTool::OnPause();
    std::vector<std::string> order;
    // `sequence` also holds other calls and messages, such as the read of the current activity, so
    // only the four steps whose order matters are kept.
    for (const std::string& step : sequence) {
        if (step == "getInstance" || step == DRDownloadCore::kRegisterMethod ||
            step == "onPause" || step == "log DrDownloadCallback Awake: DRDownload_SceneObject") {
            order.push_back(step);
        }
    }
    // The callback is registered before the receiver exists, and the requested operation comes
    // last, when both report roads are ready.
    EXPECT_EQ(order, (std::vector<std::string>{"getInstance", DRDownloadCore::kRegisterMethod,
                                               "log DrDownloadCallback Awake: DRDownload_SceneObject",
                                               "onPause"}));
    const auto calls = android::JavaCallRecord::Calls();
    ASSERT_GE(calls.size(), 2u);
    // The player's current activity is read before the library class is touched; getInstance and
    // the registration follow as entries 1 and 2.
    EXPECT_EQ(calls[0].className, android::kPlayerClass);
    EXPECT_EQ(calls[0].member, android::kCurrentActivityField);
    EXPECT_EQ(LibraryCalls(),
              (std::vector<std::string>{"getInstance", DRDownloadCore::kRegisterMethod, "onPause"}));
    EXPECT_EQ(calls[2].arguments, "<proxy com.dr.download.impl.DownloadCallback>");
    auto* receiver = engine::SceneObject::Find(DrDownloadSDK::ReceiverName());
    ASSERT_NE(receiver, nullptr);
    EXPECT_NE(receiver->GetComponent("DrDownloadCallback"), nullptr);
}

TEST_F(BridgeTest, EachOperationPassesItsArgumentsInOrder) {
    DownloadTool::Download("http://cdn/android/resource", "/data/AssetBundles",
                           {"ui/a.ab,12,m1", "ui/b.ab,3,m2"});
    DownloadTool::SetSpeedMode(true);
    DownloadTool::CancelDownload();
    DownloadTool::OnResume();
    DownloadTool::OnDestroy();
    std::vector<std::string> calls;
    for (const auto& call : android::JavaCallRecord::Calls()) {
        // Keeps instance calls only, which leaves out the static getInstance and the activity
        // field.
        if (call.kind == android::JavaCall::Kind::Instance) {
            calls.push_back(call.member + "(" + call.arguments + ")");
        }
    }
    // The activity in front of the download's arguments is added by the bridge; the caller passes
    // only the URL, the root folder and the lines. The registration comes first because Download
    // is the operation that makes the bridge.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "setDownloadCallback(<proxy com.dr.download.impl.DownloadCallback>)",
                         "download(<android.app.Activity>, \"http://cdn/android/resource\", "
                         "\"/data/AssetBundles\", [\"ui/a.ab,12,m1\",\"ui/b.ab,3,m2\"])",
                         "setSpeedMode(true)", "cancelDownload()", "onResume()", "onDestroy()"}));
}

TEST_F(BridgeTest, ADestroyedReceiverIsMadeAgainWithoutASecondGetInstance) {
    DownloadTool::OnPause();
    auto* first = engine::SceneObject::Find(DrDownloadSDK::ReceiverName());
    ASSERT_NE(first, nullptr);
    // Removes only the scene object. The bridge to the library stays, and so the two can get out
    // of step.
    engine::Object::DestroyImmediate(first);
    ASSERT_EQ(engine::SceneObject::Find(DrDownloadSDK::ReceiverName()), nullptr);
    // A setter doesn't bring the receiver back; the next real operation does.
    DownloadTool::SetAllTaskCallback({});
    EXPECT_EQ(engine::SceneObject::Find(DrDownloadSDK::ReceiverName()), nullptr);
    DownloadTool::OnResume();
    auto* second = engine::SceneObject::Find(DrDownloadSDK::ReceiverName());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetComponent("DrDownloadCallback"), nullptr);
    // getInstance and the registration each appear once, so the second receiver was made for the
    // existing bridge.
    EXPECT_EQ(LibraryCalls(), (std::vector<std::string>{"getInstance", DRDownloadCore::kRegisterMethod,
                                                        "onPause", "onResume"}));
}

TEST_F(BridgeTest, AFailingGetInstanceReachesTheCallerAndMakesNothing) {
    // Replaces the fixture's answer before the first operation, so making the bridge is what
    // fails.
    library->Method("getInstance", [](const android::JavaArgs&) -> android::JavaValue {
        throw android::JavaException("java.lang.UnsatisfiedLinkError", "no libdownload");
    });
    try {
        DownloadTool::OnPause();
        // Reached only when nothing was thrown; without it the test would pass with the catch
        // block unused.
        FAIL() << "no exception";
    } catch (const android::JavaException& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.UnsatisfiedLinkError");
        EXPECT_EQ(error.message(), "no libdownload");
    }
    // The failure stops everything after it: no registration, no pause call and, as checked next,
    // no receiver object.
    EXPECT_EQ(LibraryCalls(), std::vector<std::string>{"getInstance"});
    EXPECT_EQ(engine::SceneObject::Find(DrDownloadSDK::ReceiverName()), nullptr);
    // A missing library class fails the same way.
    android::JavaClass::Unregister(DRDownloadCore::kApiClass);
    EXPECT_THROW(DownloadTool::OnResume(), android::JavaException);
}

TEST_F(BridgeTest, AThrowingLibraryCallIsLoggedAndTheOperationReturns) {
    // Here the bridge is made normally and only the operation throws. Unlike a failing
    // getInstance, this must not reach the caller.
    api->Method("cancelDownload", [](const android::JavaArgs&) -> android::JavaValue {
        throw android::JavaException("java.lang.IllegalStateException", "nothing to cancel");
    });
    // A C++ exception from the scripted side, to show that it is handled like a Java one.
    api->Method("onResume", [](const android::JavaArgs&) -> android::JavaValue {
        throw std::runtime_error("host-side failure");
    });
    EXPECT_NO_THROW(DownloadTool::CancelDownload());
    EXPECT_NO_THROW(DownloadTool::OnResume());
    EXPECT_EQ(Count(LogType::Error, "java.lang.IllegalStateException: nothing to cancel"), 1u);
    // The C++ exception is logged under java.lang.RuntimeException with its what() text as the
    // message, in the same "class: message" form as the Java one above.
    EXPECT_EQ(Count(LogType::Error, "java.lang.RuntimeException: host-side failure"), 1u);
}

}  // namespace
}  // namespace bgdownload_test
