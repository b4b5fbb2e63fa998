// Close while the preparation worker is still inside the binder: Close waits for the worker,
// the state is never marked prepared, "destory.lua" does not run and nothing touches the state
// after it is gone. Runs under ThreadSanitizer too.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "host/shell/scripthost/ReflectionHelp.h"
#include "host/shell/scripthost/ScriptHostTexts.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/lua/LuaState.h"
#include "tests/scripthost/ScriptHostFixture.h"

namespace {

using namespace scripthost_test;
namespace texts = scripthost_texts;

std::atomic<bool> g_entered{false};
std::atomic<bool> g_sawState{false};

class CloseDuringPreparationTest : public ScriptHostFixture {
protected:
    void TearDown() override {
        ReflectionHelp::Unregister(texts::kBinderClass);
        ScriptHostFixture::TearDown();
    }
};

TEST_F(CloseDuringPreparationTest, CloseJoinsTheWorkerAndRunsNoDestroyScript) {
    // No bundle: the destroy script could not even be read, so a run of it would log an error.
    MakeHost();
    ReflectionHelp::Register(
        texts::kBinderClass, texts::kBinderMethod, {typeid(engine::LuaState*)},
        [this](const std::any&, const std::vector<std::any>& args) -> std::any {
            auto* state = std::any_cast<engine::LuaState*>(args[0]);
            g_sawState = state != nullptr && state->L() != nullptr;
            g_entered = true;
            while (!host->isClosing()) {
                std::this_thread::yield();  // held here until Close has begun
            }
            // Still the worker's state: Close has not disposed it under us.
            lua_pushboolean(state->L(), 1);
            lua_setglobal(state->L(), "bound");
            return {};
        });
    bool prepared = false;
    host->Init([&] { prepared = true; });
    while (!g_entered) {
        std::this_thread::yield();
    }
    EXPECT_EQ(host->GetState(), nullptr);  // the worker alone uses the state
    host->Close();
    EXPECT_FALSE(host->isPreparing());
    EXPECT_TRUE(g_sawState);
    EXPECT_EQ(host->luaState, nullptr);
    EXPECT_FALSE(host->statePrepared.load());
    EXPECT_TRUE(Lines(engine::LuaLogLevel::Error).empty());
    engine::FrameLoop::Step(1.0f / 30.0f);
    EXPECT_FALSE(prepared);  // no completion was posted
    EXPECT_EQ(engine::Dispatcher::PendingCount(), 0u);
}

}  // namespace
