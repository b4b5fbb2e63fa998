// The account SDK managers on the simulated account SDK: the scripted activity as the current
// activity, the entry object "GameMain" with the maker's receiver, a real script state whose
// global functions the managers' hooks call (each call is recorded), the edition settings of
// the mainland publisher, and both logs captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/patch/freehost/FreeConnectMgr.h"
#include "host/patch/version/VersionMgr.h"
#include "host/sdk/DramselSdkMgr.h"
#include "host/sdk/account/SdkHost.h"
#include "host/sdk/dramsel/DramselSdkCallback.h"
#include "host/sdk/hesk/HeskSdkMgrs.h"
#include "host/sdk/vorrenta/VorrentaCallBackListerner.h"
#include "host/sdk/vorrenta/VorrentaSdkMgr.h"
#include "platform/android/Java.h"
#include "platform/android/accountsdk/AccountSdkActivity.h"
#include "platform/assets/Package.h"
#include "platform/device/UrlOpener.h"
#include "platform/lua/LuaState.h"
#include "tests/resources/ResourceTestSupport.h"

namespace sdk_test {

inline constexpr const char* kSandboxKey = "ABCD12E34567890";
inline constexpr int32_t kKeyOffset = 1000;

class SdkTest : public resources_test::ResourceTest {
protected:
    SdkTest();
    ~SdkTest() override;

    // Every activity method the managers call answers nothing unless a test says otherwise.
    static android::accountsdk::AccountSdkScript QuietScript();
    void Answer(const std::string& method, android::accountsdk::ScriptedAnswer answer) {
        activity->SetAnswer(method, std::move(answer));
    }
    // The receiver messages of a test: delivered at once to the entry object.
    void Deliver(const std::string& method, const std::string& text);
    // Runs Lua in the script state (defines InLoginScene and the like).
    void Lua(const std::string& chunk) { state.DoString(chunk); }
    // "Method" or "Method <argument>" of each activity call since the last Take, in order.
    std::vector<std::string> TakeActivityCalls();
    std::vector<std::string> TakeScriptCalls();
    std::vector<std::string> Texts(const std::string& level) const;
    void ClearLogs() { lines.clear(); }
    void Frames(int count);

    std::shared_ptr<android::accountsdk::ScriptedActivity> activity;
    std::shared_ptr<engine::SceneObject> entry;
    engine::LuaState state;
    bool loaded = true;                    // the game counts as loaded
    std::vector<std::string> scriptCalls;  // "Name(arg, ...)" of every script call
};

}  // namespace sdk_test
