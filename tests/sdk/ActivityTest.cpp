// The simulated account SDK behind the activity: its script format (the documented example
// included), its answers and the methods it does not have.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/android/Player.h"
#include "platform/android/TextMessages.h"
#include "platform/android/accountsdk/AccountSdkActivity.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace {

using namespace android::accountsdk;
using ::testing::HasSubstr;

// Notes what arrived together with the number of frames ended by then, so a test can check the
// delivery time as well as the text. Returning true tells the sender that the message was taken.
class Receiver : public engine::Component, public android::TextMessageReceiver {
public:
    bool ReceiveTextMessage(std::string_view method, const std::string& text) override {
        heard.push_back(std::string(method) + " " + text + " @" +
                        std::to_string(engine::FrameLoop::framesEnded()));
        return true;
    }
    std::vector<std::string> heard;
};

// The runtime, dispatcher, log writer and Java classes are shared by the whole process. The
// constructor clears what an earlier test may have left, and the destructor undoes what this one
// set up.
class ActivityTest : public testing::Test {
protected:
    ActivityTest() {
        // The thread that builds the fixture is also the one that steps the frames.
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    }
    ~ActivityTest() override {
        android::JavaClass::UnregisterAll();
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        engine::Log::SetWriter({});
    }
    // Reaches the activity by the static field of the player class, as a caller in the game would,
    // instead of using the pointer the installer returned. std::get throws if the field holds
    // anything but an object.
    static std::shared_ptr<android::JavaObject> Current() {
        return std::get<std::shared_ptr<android::JavaObject>>(
            android::JavaClass(android::kPlayerClass).GetStatic(android::kCurrentActivityField));
    }
};

TEST_F(ActivityTest, AnswersAsTheScriptSays) {
    auto object = engine::SceneObject::Create("GameMain");
    auto* receiver = object->AddComponent<Receiver>();
    // The second message leaves out its text and the first its frame, so the checks below also
    // cover both defaults: empty text and frame 0.
    auto script = ParseAccountSdkScript(nlohmann::json::parse(R"({
        "Init": {"messages": [{"object": "GameMain", "method": "Inited", "text": "a"},
                              {"object": "GameMain", "method": "Late", "frame": 2}]},
        "Getkey": {"answer": -3},
        "Pay": {"throw": {"class": "java.lang.IllegalStateException", "message": "m",
                          "stack": "\tat x"}}})"),
                                        "test");
    auto activity = InstallScriptedActivity(script);
    EXPECT_EQ(Current(), activity);
    // Frames are counted for the whole process, so the expected times are taken relative to this
    // start.
    const int64_t start = engine::FrameLoop::framesEnded();
    Current()->Call("Init", {android::JavaValue(std::string("45"))});
    // A message for frame 2 arrives in the third step, when two frames have ended since the call.
    // The fourth step would bring to light a message sent twice.
    for (int i = 0; i < 4; ++i) {
        engine::FrameLoop::Step(0.02f);
    }
    ASSERT_EQ(receiver->heard.size(), 2u);
    EXPECT_EQ(receiver->heard[0], "Inited a @" + std::to_string(start));
    // The two spaces are right: the missing text is an empty string between the method name and
    // the frame mark.
    EXPECT_EQ(receiver->heard[1], "Late  @" + std::to_string(start + 2));
    EXPECT_EQ(std::get<int32_t>(Current()->Call("Getkey", {android::JavaValue(int32_t{9})})), -3);
    try {
        Current()->Call("Pay", {android::JavaValue(std::string("{}"))});
        ADD_FAILURE() << "no exception";
    } catch (const android::JavaException& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.IllegalStateException");
        // The scripted frames, then the boundary call the exception left.
        EXPECT_EQ(error.stackTrace(), "\tat x\n\tat android.app.Activity.Pay\n");
    }
    const auto calls = activity->TakeCalls();
    // Init, Getkey and Pay are all recorded, so a call that ends in a scripted exception still
    // counts.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "Init");
}

// The demo script has no Logout, and its Init takes exactly one string. A missing method and a
// wrong argument list give different Java error classes, which callers can tell apart.
TEST_F(ActivityTest, UnlistedMethodsAndWrongArgumentsThrowJavaErrors) {
    InstallScriptedActivity(DemoAccountSdkScript("GameMain"));
    const std::pair<const char*, android::JavaArgs> bad[] = {
        {"Logout", {}},
        {"Init", {android::JavaValue(int32_t{1})}},
        {"Init", {android::JavaValue(std::string("a")), android::JavaValue(std::string("b"))}},
    };
    // Runs parallel to the array above: entry i is the error class for call i, so the two must be
    // changed together.
    const char* expected[] = {"java.lang.NoSuchMethodError", "java.lang.IllegalArgumentException",
                              "java.lang.IllegalArgumentException"};
    for (size_t i = 0; i < std::size(bad); ++i) {
        try {
            Current()->Call(bad[i].first, bad[i].second);
            ADD_FAILURE() << bad[i].first;
        } catch (const android::JavaException& error) {
            EXPECT_EQ(error.javaClass(), expected[i]) << bad[i].first;
        }
    }
}

// Each message gives the path to the faulty field, list index included, such as
// accountSdk.Init.messages[0].object, and also the source name handed to the parser. A reader of a
// long device file can then find the place.
TEST_F(ActivityTest, MalformedScriptsAreRefusedNamingThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "accountSdk must be a JSON object"},
        {R"({"Init": 1})", "accountSdk.Init must be a JSON object"},
        {R"({"Init": {"reply": 1}})", "accountSdk.Init.reply is not a known field"},
        {R"({"Init": {"messages": [{"method": "m"}]}})",
         "accountSdk.Init.messages[0].object is missing"},
        {R"({"Init": {"messages": [{"object": "o", "method": "m", "frame": 5000}]}})",
         "frame must lie in 0..1000"},
        {R"({"Getkey": {"answer": 1.5}})", "accountSdk.Getkey.answer must be an integer"},
        {R"({"Getkey": {"answer": 4294967296}})", "must lie in"},
        {R"({"Pay": {"throw": {"stack": 3}}})", "accountSdk.Pay.throw.stack must be a text"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseAccountSdkScript(nlohmann::json::parse(text), "device file d.json");
            ADD_FAILURE() << text;
        } catch (const AccountSdkScriptError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << text;
            EXPECT_THAT(error.what(), HasSubstr("device file d.json")) << text;
        }
    }
}

TEST_F(ActivityTest, TheDocumentedScriptsParse) {
    for (const char* doc : {"/docs/android.md", "/docs/device-file.md"}) {
        std::ifstream in(std::string(GAMEHOST_SOURCE_DIR) + doc);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        // Finds the first mention of the key, then goes back to the nearest opening json fence and
        // on to its closing fence. The example in each document must therefore sit in a json block
        // that parses as a whole object.
        const size_t key = all.find("\"accountSdk\":");
        ASSERT_NE(key, std::string::npos) << doc;
        const size_t start = all.rfind("```json\n", key);
        // The 8 skips the opening fence with its line break: three backticks, "json" and the
        // newline.
        const std::string block = all.substr(start + 8, all.find("```", start + 8) - start - 8);
        const nlohmann::json root = nlohmann::json::parse(block);
        EXPECT_FALSE(ParseAccountSdkScript(root.at("accountSdk"), doc).empty()) << doc;
    }
}

}  // namespace
