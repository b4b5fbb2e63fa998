// The per-frame looper and script threads on the virtual clock: beat order and counts, the
// delayed-release list, shut-down, and waits of frames, seconds, fixed steps and the end of the
// frame, stopping, failures and lost hosts.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaFileUtils.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaLooper.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaScriptThreads.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

using lua_test::Evaluate;
using ::testing::HasSubstr;

// Runs scripts against a frame loop that the tests step by hand, so beats and waits fall on known
// frames. The fixture starts a state, makes one component the host of script threads and attaches
// a looper as another; FrameLoop::Step then fires the beats and resumes waiting coroutines.
// Scripts leave what they saw in globals, which the tests read back as text, and logged errors are
// collected beside them.
class ThreadHostComponent : public Component {};

// Counts the fixed steps the engine runs.
class FixedCounter : public Component {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// Kept outside the fixture because probe is a captureless lambda passed as a lua_CFunction and has
// no way to reach the fixture's members.
std::shared_ptr<LuaRef> g_probed;
std::vector<bool> g_probes;

class LooperTest : public ::testing::Test {
protected:
    // The order matters: starting the state reads its framework scripts through the reader, so the
    // search path comes first, and SetState refuses a state without beats, so the looper is
    // attached after Start.
    void SetUp() override {
        Runtime::Reset();
        LuaFileUtils::SetInstance(nullptr);
        LuaFileUtils::Instance().AddSearchPath(std::string(GAMEHOST_SOURCE_DIR) +
                                               "/platform/lua/scripts");
        LuaLog::SetWriter([this](LuaLogLevel level, std::string_view text) {
            if (level == LuaLogLevel::Error) {
                errors_.emplace_back(text);
            }
        });
        state_ = std::make_unique<LuaState>();
        object_ = SceneObject::Create("lua");
        host_ = object_->AddComponent<ThreadHostComponent>();
        LuaScriptThreads::Register(*state_, *host_);
        state_->Start();
        looper_ = object_->AddComponent<LuaLooper>();
        looper_->SetState(state_.get());
        lua_register(L(), "frame", [](lua_State* L) {
            lua_pushnumber(L, Time::frameCount());
            return 1;
        });
        lua_register(L(), "now", [](lua_State* L) {
            lua_pushnumber(L, Time::time());
            return 1;
        });
        lua_register(L(), "probe", [](lua_State*) {
            g_probes.push_back(g_probed && g_probed->present());
            return 0;
        });
    }
    // The reference and the scene object go before the state, because the looper was given a raw
    // pointer to it. The null check covers a SetUp that stopped before creating the state.
    void TearDown() override {
        g_probed.reset();
        g_probes.clear();
        object_.reset();
        Runtime::Reset();
        if (state_) {
            state_->Dispose();
        }
        LuaLog::SetWriter({});
        LuaFileUtils::SetInstance(nullptr);
    }
    lua_State* L() { return state_->L(); }
    std::string Eval(const std::string& expression) {
        auto outcome = Evaluate(L(), expression);
        EXPECT_TRUE(outcome.ok) << expression << ": " << outcome.text;
        return outcome.text;
    }
    void Run(const std::string& chunk) { state_->DoString(chunk); }

    std::unique_ptr<LuaState> state_;
    std::shared_ptr<SceneObject> object_;
    ThreadHostComponent* host_ = nullptr;
    LuaLooper* looper_ = nullptr;
    std::vector<std::string> errors_;
};

// Fixed steps come before the update within a frame, and there may be none or several. If the
// counter rises by 2, that frame must append FFUL; with no fixed step it appends UL.
TEST_F(LooperTest, BeatsOncePerFrameAndFixedBeatOncePerFixedStep) {
    Run(R"(
        beats = ''
        UpdateBeat:Add(function(dt, unscaled) beats = beats .. 'U'; lastDt = dt; lastUnscaled = unscaled end)
        LateUpdateBeat:Add(function() beats = beats .. 'L' end)
        FixedUpdateBeat:Add(function(step) beats = beats .. 'F'; lastStep = step end)
    )");
    auto* counter = object_->AddComponent<FixedCounter>();
    std::string expected;
    for (float seconds : {0.01f, 0.05f, 0.02f, 0.1f}) {
        const int fixedBefore = counter->steps;
        FrameLoop::Step(seconds);
        expected += std::string(static_cast<size_t>(counter->steps - fixedBefore), 'F');
        expected += "UL";
        EXPECT_EQ(Eval("beats"), expected) << "after a frame of " << seconds;
        EXPECT_FLOAT_EQ(std::stof(Eval("lastDt")), Time::deltaTime());
        EXPECT_FLOAT_EQ(std::stof(Eval("lastUnscaled")), Time::unscaledDeltaTime());
    }
    // Guards against a run without a single fixed step, where the loop above would pass without
    // ever testing the fixed beat.
    EXPECT_NE(expected.find('F'), std::string::npos);
    EXPECT_FLOAT_EQ(std::stof(Eval("lastStep")), Time::fixedDeltaTime());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LooperTest, FailingListenerIsLoggedAndTheOthersStillRun) {
    Run(R"(
        ran = 0
        UpdateBeat:Add(function() error('listener broke') end)
        UpdateBeat:Add(function() ran = ran + 1 end)
    )");
    FrameLoop::Step(0.01f);
    FrameLoop::Step(0.01f);
    EXPECT_EQ(Eval("ran"), "2");
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_THAT(errors_[0], HasSubstr("listener broke"));
}

// In the first frame a runs, takes b off before its turn and adds c, which waits for the next
// beat. In the second frame a runs again, then the first c, while the c just added waits in turn,
// giving aac.
TEST_F(LooperTest, ListenersRemovedAndAddedDuringABeat) {
    Run(R"(
        order = ''
        local second
        UpdateBeat:Add(function()
            order = order .. 'a'
            UpdateBeat:Remove(second)
            UpdateBeat:Add(function() order = order .. 'c' end)
        end)
        second = UpdateBeat:Add(function() order = order .. 'b' end)
    )");
    FrameLoop::Step(0.01f);
    EXPECT_EQ(Eval("order"), "a");
    EXPECT_EQ(Eval("UpdateBeat:Count()"), "2");
    FrameLoop::Step(0.01f);
    EXPECT_EQ(Eval("order"), "aac");
}

// DelayDispose only queues the release: both probes of the next frame must still find the
// function, and the queue is emptied after them, although g_probed still points to the C++ object.
TEST_F(LooperTest, DelayedReleaseLastsUntilTheEndOfTheNextLooperStep) {
    Run("function held() end");
    lua_getglobal(L(), "held");
    g_probed = state_->ToFunction(L(), -1);
    lua_settop(L(), 0);
    Run("UpdateBeat:Add(probe) LateUpdateBeat:Add(probe)");
    state_->DelayDispose(g_probed);
    EXPECT_TRUE(g_probed->present());
    FrameLoop::Step(0.01f);
    EXPECT_THAT(g_probes, ::testing::ElementsAre(true, true));
    EXPECT_FALSE(g_probed->present());
    EXPECT_EQ(state_->delayedReleaseCount(), 0u);
}

// ToTable adds no holder, so the count read before Shutdown includes the looper's own and must
// drop by exactly one. Attaching the state again revives the beat, which takes the count to 2.
TEST_F(LooperTest, ShutDownAndDestroyedLoopersStayInert) {
    Run("count = 0 UpdateBeat:Add(function() count = count + 1 end)");
    FrameLoop::Step(0.01f);
    lua_getglobal(L(), "UpdateBeat");
    auto event = state_->ToTable(L(), -1);
    lua_settop(L(), 0);
    const int holders = event->holders();
    looper_->Shutdown();
    EXPECT_EQ(looper_->state(), nullptr);
    EXPECT_EQ(event->holders(), holders - 1) << "the looper gives its holder back";
    FrameLoop::Step(0.01f);
    EXPECT_EQ(Eval("count"), "1");
    EXPECT_EQ(object_->GetComponent<LuaLooper>(), looper_) << "the component stays";

    looper_->SetState(state_.get());
    FrameLoop::Step(0.01f);
    EXPECT_EQ(Eval("count"), "2");
    Object::DestroyImmediate(looper_);
    FrameLoop::Step(0.01f);
    EXPECT_EQ(Eval("count"), "2");
}

TEST_F(LooperTest, DisposedStateLeavesTheLooperInert) {
    state_->Dispose();
    FrameLoop::Step(0.01f);
    EXPECT_EQ(looper_->state(), nullptr);
    EXPECT_TRUE(errors_.empty());
}

// bare was never started and so has no beat globals. The refusal must leave no pointer behind,
// since bare ends with this test while the component lives until TearDown.
TEST_F(LooperTest, LooperRefusesAStateWithoutBeats) {
    LuaState bare;
    auto* other = object_->AddComponent<LuaLooper>();
    EXPECT_THROW(other->SetState(&bare), LuaException);
    EXPECT_EQ(other->state(), nullptr);
}

// A wait started in a frame's update resumes the given number of frames later.
struct FrameWait {
    const char* label;
    const char* call;
    int frames;
};
class FrameWaitTest : public LooperTest, public ::testing::WithParamInterface<FrameWait> {};

// The listener takes itself off first, so one coroutine is started, from inside an update. Started
// in frame 1, the two-frame case resumes in frame 3, and the difference is 2.
TEST_P(FrameWaitTest, ResumesAtTheExpectedFrame) {
    Run(std::string(R"(
        local listener
        listener = UpdateBeat:Add(function()
            UpdateBeat:Remove(listener)
            coroutine.start(function()
                started = frame()
                )") +
        GetParam().call + R"(
                resumed = frame()
            end)
        end)
    )");
    for (int i = 0; i < 5; ++i) {
        FrameLoop::Step(0.05f);
    }
    ASSERT_EQ(Eval("resumed ~= nil"), "true");
    EXPECT_EQ(std::stoi(Eval("resumed - started")), GetParam().frames);
    EXPECT_TRUE(errors_.empty());
}

// A fixed wait begun in an update lands one frame later because that frame's fixed steps are
// already over; the end of the frame is still ahead, so that wait gives 0.
INSTANTIATE_TEST_SUITE_P(
    Waits, FrameWaitTest,
    ::testing::Values(FrameWait{"TwoFrames", "coroutine.step(2)", 2},
                      FrameWait{"NextFrame", "coroutine.step()", 1},
                      FrameWait{"FixedStep", "coroutine.waitforfixedupdate()", 1},
                      FrameWait{"EndOfFrame", "coroutine.waitforendofframe()", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LooperTest, SecondsWaitResumesOnTheFirstFrameAtOrPastIt) {
    Run(R"(
        co = coroutine.start(function()
            coroutine.step()
            started = now()
            coroutine.wait(0.5)
            resumed = now()
        end)
    )");
    for (int i = 0; i < 5; ++i) {
        FrameLoop::Step(0.25f);
    }
    EXPECT_EQ(Eval("started"), "0.25");
    EXPECT_EQ(Eval("resumed"), "0.75");
}

// Given sleeper as its second argument, step can be called from the main chunk. The stopped
// coroutine is never resumed, so it stays suspended rather than dead, even past its due frame.
TEST_F(LooperTest, WaitForAnotherCoroutineAndStop) {
    Run(R"(
        log = ''
        sleeper = coroutine.create(function() coroutine.yield(); log = log .. 'woke' end)
        coroutine.resume(sleeper)
        coroutine.step(1, sleeper)
        stopped = coroutine.start(function() coroutine.step(1); log = log .. 'never' end)
        coroutine.stop(stopped)
    )");
    FrameLoop::Step(0.05f);
    FrameLoop::Step(0.05f);
    EXPECT_EQ(Eval("log"), "woke");
    EXPECT_EQ(Eval("coroutine.status(stopped)"), "suspended");
}

TEST_F(LooperTest, WaitOutsideACoroutineIsAScriptError) {
    auto outcome = Evaluate(L(), "coroutine.wait(1)");
    EXPECT_FALSE(outcome.ok);
    EXPECT_THAT(outcome.text, HasSubstr("inside a coroutine"));
}

TEST_F(LooperTest, FailureInAResumedThreadIsLoggedWithItsTraceback) {
    Run(R"(
        coroutine.start(function() coroutine.step(); error('thread broke') end)
        coroutine.start(function() coroutine.step(); survived = true end)
    )");
    FrameLoop::Step(0.05f);
    FrameLoop::Step(0.05f);
    EXPECT_EQ(Eval("survived"), "true");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("thread broke"));
    EXPECT_THAT(errors_[0], HasSubstr("stack traceback"));
}

// Destroying the host drops the wait already pending, and a new wait is refused with a script
// error instead of being queued for nobody.
TEST_F(LooperTest, LostHostOrStateNeverResumes) {
    Run("coroutine.start(function() coroutine.step(); woke = true end)");
    Object::DestroyImmediate(host_);
    FrameLoop::Step(0.05f);
    EXPECT_EQ(Eval("woke"), "nil");
    auto outcome = Evaluate(L(), "coroutine.start(function() coroutine.step() end)");
    EXPECT_FALSE(outcome.ok);
    EXPECT_THAT(outcome.text, HasSubstr("host is gone"));
}

// The wait of two frames is still open when the state closes after one. The two further frames
// pass its due time and must neither resume the thread nor log an error.
TEST_F(LooperTest, DisposingTheStateWhileThreadsWait) {
    auto* second = object_->AddComponent<ThreadHostComponent>();
    LuaScriptThreads::Register(*state_, *second);
    Run("coroutine.start(function() coroutine.step(2); woke = true end)");
    FrameLoop::Step(0.05f);
    state_->Dispose();
    FrameLoop::Step(0.05f);
    FrameLoop::Step(0.05f);
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace engine
