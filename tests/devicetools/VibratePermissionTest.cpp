// Vibration over the simulated vibration library, and the runtime-permission receiver over the
// simulated permission utility with a script host whose game has or has not loaded.
#include <gmock/gmock.h>

#include "DeviceToolFixture.h"
#include "host/sdk/permission/PermissionMgr.h"
#include "host/sdk/vibrate/VibrateAndroid.h"
#include "host/sdk/vibrate/VibrateMgr.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/android/TextMessages.h"
#include "platform/android/devicetools/PermissionUtilLibrary.h"
#include "platform/android/devicetools/VibrateLibrary.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"

namespace devicetools_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace dt = android::devicetools;

// Gives each test new vibration singletons over a registered library. The resets in the destructor
// keep a manager made under one test's platform or library from reaching the next test.
class VibrateTest : public DeviceToolTest {
protected:
    VibrateTest() {
        VibrateMgr::ResetInstance();
        VibrateAndroid::Reset();
        dt::RegisterVibrateLibrary();
    }
    ~VibrateTest() override {
        VibrateMgr::ResetInstance();
        VibrateAndroid::Reset();
    }
    static std::vector<std::string> ToolCalls() { return Calls(dt::kVibrateToolClass); }
};

TEST_F(VibrateTest, OnAndroidEveryConstructionInitsAndTheLongFormsReachTheLibrary) {
    // Instance() returns the same object twice, so the two "Init" calls come from the first
    // Instance() and from make_shared. The explicit int64_t and int32_t arguments pick the
    // overloads that reach the library; the float ones add nothing to the list.
    auto vibrate = VibrateMgr::Instance();
    EXPECT_EQ(VibrateMgr::Instance(), vibrate);
    auto another = std::make_shared<VibrateMgr>();
    EXPECT_TRUE(vibrate->IsSupport());
    vibrate->VibrateOneshot(int64_t{100}, 255);
    vibrate->VibrateWaveform(std::vector<int64_t>{0, 100, 50}, std::vector<int32_t>{0, 255, 128});
    vibrate->Cancel();
    vibrate->VibrateOneshot(0.1f, 1.0f, 0.5f);
    vibrate->VibrateWaveform(std::vector<float>{0.1f}, std::vector<float>{1},
                             std::vector<float>{1});
    EXPECT_THAT(
        ToolCalls(),
        ElementsAre("Init(<android.app.Activity>)", "Init(<android.app.Activity>)", "IsSupport()",
                    "VibrateOneshot(100L, 255)",
                    "VibrateWaveform(long[]{0L,100L,50L}, int[]{0,255,128}, -1)", "Cancel()"));
}

TEST_F(VibrateTest, ElsewhereNothingReachesTheLibrary) {
    // Only the platform is changed in a copy of the current profile. It has to be set before the
    // first Instance(), because constructing the manager on Android already calls "Init" and the
    // record must stay empty.
    engine::DeviceProfile profile = engine::DeviceProfile::current();
    profile.platform = engine::RuntimePlatform::IPhonePlayer;
    SetProfile(profile);
    auto vibrate = VibrateMgr::Instance();
    EXPECT_FALSE(vibrate->IsSupport());
    vibrate->Cancel();
    vibrate->VibrateOneshot(int64_t{100}, 255);
    vibrate->VibrateWaveform(std::vector<int64_t>{1}, std::vector<int32_t>{1});
    vibrate->VibrateOneshot(0.1f, 1.0f, 0.5f);
    EXPECT_THAT(android::JavaCallRecord::Calls(), IsEmpty());
}

TEST_F(VibrateTest, AFailingLibraryReachesTheCallerAndTheNextUseTriesAgain) {
    // With the class missing, construction throws out of Instance() and no half-made manager is
    // kept. After registration the same call succeeds, and IsSupport() gives the false set in the
    // new library.
    android::JavaClass::Unregister(dt::kVibrateToolClass);
    EXPECT_THROW(VibrateMgr::Instance(), android::JavaException);
    dt::RegisterVibrateLibrary({.supported = false});
    EXPECT_FALSE(VibrateMgr::Instance()->IsSupport());
}

// Puts the script host and the permission receiver on one scene object named "GameMain", the name
// that the text messages are addressed to. Answers can then be followed through the log lines and
// through the script's `heard` table.
class PermissionMgrTest : public DeviceToolTest {
protected:
    PermissionMgrTest() {
        engine::LuaLog::SetEnabled(true);
        // The writer captures `this`, so it must be replaced before `luaLines` is destroyed; the
        // destructor does that.
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            luaLines.push_back({level, std::string(text)});
        });
        dt::PermissionUtilSettings utility;
        // "p" and "q" get the two kinds of refusal. "g", used by the tests, is not listed and
        // comes back as granted.
        utility.outcomes = {{"p", android::PermissionOutcome::Denied},
                            {"q", android::PermissionOutcome::DeniedAndDontAskAgain}};
        dt::RegisterPermissionUtil(utility);
        entry = engine::SceneObject::Create("GameMain");
        host = entry->AddComponent<LuaScriptMgr>();
        mgr = entry->AddComponent<PermissionMgr>();
        // The state is marked as prepared by hand, without a normal start, while `gameLoaded` is
        // left for the tests to set. The chunk then defines the global functions that the receiver
        // calls by name.
        host->statePrepared.store(true);
        host->luaState->DoString(
            "heard = {}\n"
            "function OnPermissionRequestResult(n) heard[#heard + 1] = 'granted ' .. n end\n"
            "function OnPermissionReject(n) heard[#heard + 1] = 'reject ' .. n end\n"
            "function OnPermissionNeverRemind(n) heard[#heard + 1] = 'never ' .. n end\n"
            "function Heard() return table.concat(heard, ';') end");
    }
    ~PermissionMgrTest() override {
        // The components are destroyed while the log writer still works, so anything they log on
        // the way out has a valid target.
        engine::Object::DestroyImmediate(entry.get());
        engine::LuaLog::SetWriter({});
    }
    std::string Heard() {
        auto value = host->InvokeFunction("Heard");
        auto* text = std::get_if<std::string>(&value);
        return text ? *text : "<none>";
    }

    std::shared_ptr<engine::SceneObject> entry;
    // Both pointers are borrowed from components of `entry` and must not be used once it is
    // destroyed.
    LuaScriptMgr* host = nullptr;
    PermissionMgr* mgr = nullptr;
    std::vector<std::pair<engine::LuaLogLevel, std::string>> luaLines;
};

TEST_F(PermissionMgrTest, AnswersReachTheScriptsOnlyOnceTheGameHasLoaded) {
    ASSERT_EQ(PermissionMgr::Inst(), mgr);
    // Before the game has loaded, the refusal is logged but not passed on. It is not kept for
    // later either: after the second delivery the script has heard "reject p" once, not twice.
    android::TextMessages::Deliver("GameMain", "OnPermissionReject", "p");
    EXPECT_EQ(luaLines.back().second, "Permission p user reject it");
    EXPECT_EQ(Heard(), "");
    host->gameLoaded = true;
    android::TextMessages::Deliver("GameMain", "OnPermissionReject", "p");
    EXPECT_EQ(Heard(), "reject p");

    // Through the utility: one message per name, delivered on the main thread.
    mgr->ApplyPermission({"g", "p", "q"});
    // The utility's answers wait in the dispatcher, so the script's list grows only after this
    // step.
    engine::Dispatcher::RunPending();
    EXPECT_EQ(Heard(), "reject p;granted g;reject p;never q");
    EXPECT_EQ(luaLines.back().second, "Permission q user reject it, and tag never remind tag");
    EXPECT_TRUE(mgr->CheckPermissionGranted("g"));
    EXPECT_FALSE(mgr->CheckPermissionGranted("p"));

    // Clearing the record lets the next check compare the exact list, which shows that an empty
    // request still goes to the utility with an empty array.
    android::JavaCallRecord::Clear();
    mgr->ApplyPermission({});
    mgr->OpenDetailSetting();
    EXPECT_THAT(Calls(dt::kPermissionUtilClass),
                ElementsAre("ApplyPermission(<android.app.Activity>, [])",
                            "getAppDetailSettingIntent(<android.app.Activity>)"));
    EXPECT_EQ(luaLines.back().second,
              "Do nothing on all platform except Android sys. Open Detail Setting panel");
}

TEST_F(PermissionMgrTest, ASecondComponentLeavesTheFirstRegistered) {
    auto other = engine::SceneObject::Create("Other");
    other->AddComponent<PermissionMgr>();
    EXPECT_EQ(PermissionMgr::Inst(), mgr);
    EXPECT_EQ(luaLines.back(),
              std::pair(engine::LuaLogLevel::Warning, std::string("PermissionMgr is singleton.")));
    // Destroying the refused component must not clear the registration held by the first one.
    engine::Object::DestroyImmediate(other.get());
    EXPECT_EQ(PermissionMgr::Inst(), mgr);
}

TEST_F(PermissionMgrTest, AFailingUtilityReachesTheCaller) {
    // Neither call swallows the Java failure, so callers have to expect JavaException when the
    // utility class is missing.
    android::JavaClass::Unregister(dt::kPermissionUtilClass);
    EXPECT_THROW(mgr->CheckPermissionGranted("g"), android::JavaException);
    EXPECT_THROW(mgr->ApplyPermission({"g"}), android::JavaException);
}

}  // namespace
}  // namespace devicetools_test
