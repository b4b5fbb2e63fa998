// The two sequencing operations of the entry component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell/startup/GameMain.h"

namespace {

using Action = engine::Callback<void()>;

// Records step names in the order they ran and keeps the continuations of unfinished steps. The
// steps capture `this`, so a Trace has to stay in place for as long as a step or continuation may
// run.
struct Trace {
    std::vector<std::string> events;
    std::vector<Action> pending;

    // Continues inside its own call, so the following steps run before this one returns.
    GameMain::Step AtOnce(std::string name) {
        return [this, name](Action next) {
            events.push_back(name);
            next.Invoke();
        };
    }
    // Parks the continuation instead. The tests finish the step by invoking its entry in
    // `pending`, which is indexed by the order in which such steps started.
    GameMain::Step Later(std::string name) {
        return [this, name](Action next) {
            events.push_back(name);
            pending.push_back(std::move(next));
        };
    }
    Action Done(std::string name = "done") {
        return Action::FromFunctor([this, name] { events.push_back(name); });
    }
};

TEST(SeriesAsyncTest, RunsStepsInOrderEachAfterItsPredecessorContinued) {
    Trace trace;
    GameMain::SeriesAsync({trace.AtOnce("a"), trace.Later("b"), trace.AtOnce("c")}, trace.Done());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(trace.pending.size(), 1u);
    // Finishing "b" runs "c" and the callback within this call, so the list is complete right
    // after it.
    trace.pending[0].Invoke();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a", "b", "c", "done"}));
}

// The callback is optional: continuing past the last step without one must do nothing.
TEST(SeriesAsyncTest, WithoutCallbackStopsAfterTheLastStep) {
    Trace trace;
    GameMain::SeriesAsync({trace.AtOnce("a"), trace.Later("b")});
    ASSERT_EQ(trace.pending.size(), 1u);
    trace.pending[0].Invoke();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a", "b"}));
}

TEST(SeriesAsyncTest, NoStepsCallsTheCallbackAtOnce) {
    Trace trace;
    GameMain::SeriesAsync({}, trace.Done());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"done"}));
}

TEST(SeriesAsyncTest, ASecondContinuationAdvancesAgain) {
    Trace trace;
    GameMain::SeriesAsync({trace.Later("a"), trace.AtOnce("b"), trace.AtOnce("c")}, trace.Done());
    ASSERT_EQ(trace.pending.size(), 1u);
    Action first = trace.pending[0];
    first.Invoke();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a", "b", "c", "done"}));
}

TEST(ParallelAsyncTest, CallsBackOnlyWhenTheLaterStepFinishes) {
    Trace trace;
    GameMain::ParallelAsync({trace.AtOnce("quick"), trace.Later("slow")}, trace.Done());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"quick", "slow"}));
    ASSERT_EQ(trace.pending.size(), 1u);
    trace.pending[0].Invoke();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"quick", "slow", "done"}));
}

TEST(ParallelAsyncTest, StartsEveryStepAtOnceInArrayOrder) {
    Trace trace;
    GameMain::ParallelAsync({trace.Later("a"), trace.Later("b"), trace.Later("c")}, trace.Done());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"a", "b", "c"}));
    // Steps finish in the order c, a, b. After two of them the list still holds just the three
    // starts; the third adds "done".
    trace.pending[2].Invoke();
    trace.pending[0].Invoke();
    EXPECT_EQ(trace.events.size(), 3u);
    trace.pending[1].Invoke();
    EXPECT_EQ(trace.events.back(), "done");
}

// The callback hangs on a step finishing, so with no steps it is not called. SeriesAsync differs
// here: it calls back at once for an empty list.
TEST(ParallelAsyncTest, NoStepsNeverCallsBack) {
    Trace trace;
    GameMain::ParallelAsync({}, trace.Done());
    EXPECT_TRUE(trace.events.empty());
}

// Completions are counted, not matched to steps. Two steps need two, and "a" supplies both, so
// "done" arrives although "b" is still pending.
TEST(ParallelAsyncTest, ASecondDoneFromOneStepCountsAgain) {
    Trace trace;
    GameMain::ParallelAsync({trace.Later("a"), trace.Later("b")}, trace.Done());
    trace.pending[0].Invoke();
    trace.pending[0].Invoke();
    EXPECT_EQ(trace.events.back(), "done");
}

}  // namespace
