// The multicast callback: entries compared by target and method, combine appends, remove takes
// the last equal run, invoke runs in order and returns the last result.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Callback.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Shared by the free functions and Target, which have no other common place to record their calls.
// SetUp empties it before each test.
std::vector<std::string> g_calls;

// Left adds 1, Right adds 2 and Method multiplies by 10, so the result tells which entry it came
// from: for 1 they give 2, 3 and 10.
int Left(int v) {
    g_calls.push_back("left " + std::to_string(v));
    return v + 1;
}
int Right(int v) {
    g_calls.push_back("right " + std::to_string(v));
    return v + 2;
}

struct Target {
    std::string name;
    int Method(int v) {
        g_calls.push_back(name + " " + std::to_string(v));
        return v * 10;
    }
    // Has the same signature as Method, so in a comparison only the method itself differs.
    int Other(int v) { return v; }
};

using IntCallback = Callback<int(int)>;

class CallbackTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(CallbackTest, InvokeRunsInOrderAndReturnsTheLastResult) {
    Target a{"a"};
    IntCallback callback = IntCallback::From(&Left) + IntCallback::Bind(&a, &Target::Method) +
                           IntCallback::From(&Right);
    EXPECT_EQ(callback.size(), 3u);
    // The entries give 2, 10 and 3 in turn; the last result is returned and the others are
    // dropped.
    EXPECT_EQ(callback.Invoke(1), 3);
    EXPECT_THAT(g_calls, ElementsAre("left 1", "a 1", "right 1"));
    // An empty callback has no result to return and throws, whereas an empty Event simply does
    // nothing.
    EXPECT_THROW(IntCallback().Invoke(1), NullReferenceError);
}

TEST_F(CallbackTest, EqualityIsTargetAndMethod) {
    Target a{"a"}, b{"b"};
    EXPECT_TRUE(IntCallback::Bind(&a, &Target::Method) == IntCallback::Bind(&a, &Target::Method));
    EXPECT_FALSE(IntCallback::Bind(&a, &Target::Method) == IntCallback::Bind(&b, &Target::Method));
    EXPECT_FALSE(IntCallback::Bind(&a, &Target::Method) == IntCallback::Bind(&a, &Target::Other));
    EXPECT_TRUE(IntCallback::From(&Left) == IntCallback::From(&Left));
    EXPECT_FALSE(IntCallback::From(&Left) == IntCallback::From(&Right));
    auto lambda = [](int v) { return v; };
    // For a functor, the pointer passed along serves as the target: the same lambda is equal with
    // the same pointer and unequal with another.
    EXPECT_TRUE(IntCallback::FromFunctor(lambda, &a) == IntCallback::FromFunctor(lambda, &a));
    EXPECT_FALSE(IntCallback::FromFunctor(lambda, &a) == IntCallback::FromFunctor(lambda, &b));
    auto shared = std::make_shared<Target>(Target{"s"});
    EXPECT_TRUE(IntCallback::Bind(shared, &Target::Method) ==
                IntCallback::Bind(shared.get(), &Target::Method))
        << "keeping the target alive does not change its identity";
}

// One removal: entries minus removed, then the calls a single Invoke(0) must make. An empty
// calls_after means that nothing may be left.
struct RemoveCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<int> entries;  // 0 = Left, 1 = Right, 2 = a.Method
    std::vector<int> removed;
    std::vector<std::string> calls_after;
};

class CallbackRemoveTest : public CallbackTest, public ::testing::WithParamInterface<RemoveCase> {};

// Both lists of a case must be made with the same Target, or the bound entries would not compare
// equal and nothing would be removed.
IntCallback Make(const std::vector<int>& kinds, Target& a) {
    IntCallback callback;
    for (int kind : kinds) {
        callback += kind == 0   ? IntCallback::From(&Left)
                    : kind == 1 ? IntCallback::From(&Right)
                                : IntCallback::Bind(&a, &Target::Method);
    }
    return callback;
}

TEST_P(CallbackRemoveTest, RemovesTheLastEqualRun) {
    Target a{"a"};
    const RemoveCase& c = GetParam();
    IntCallback callback = Make(c.entries, a) - Make(c.removed, a);
    // Invoking an empty callback throws, so this case is checked by empty() and ends here.
    if (c.calls_after.empty()) {
        EXPECT_TRUE(callback.empty());
        return;
    }
    callback.Invoke(0);
    EXPECT_EQ(g_calls, c.calls_after);
}

// The order of the calls left over shows which run was taken: {0, 1, 0} minus {0} leaves left,
// right; taking the first match would leave right, left. {0, 2, 1} minus {0, 1} removes nothing,
// as the two entries are not adjacent there.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackRemoveTest,
    ::testing::Values(RemoveCase{"LastOfTwoEqual", {0, 1, 0}, {0}, {"left 0", "right 0"}},
                      RemoveCase{"RunAtTheEnd", {0, 1, 0, 1}, {0, 1}, {"left 0", "right 0"}},
                      RemoveCase{"RunInTheMiddle", {0, 1, 2}, {0, 1}, {"a 0"}},
                      RemoveCase{"NoMatchKeepsAll", {0, 1}, {2}, {"left 0", "right 0"}},
                      RemoveCase{
                          "RunNotContiguous", {0, 2, 1}, {0, 1}, {"left 0", "a 0", "right 0"}},
                      RemoveCase{"LastEntryLeavesEmpty", {2}, {2}, {}},
                      RemoveCase{"EverythingAtOnce", {0, 1}, {0, 1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallbackTest, AThrowingEntryStopsTheInvocation) {
    IntCallback callback =
        IntCallback::From(&Left) +
        IntCallback::FromFunctor([](int) -> int { throw std::runtime_error("entry failed"); }) +
        IntCallback::From(&Right);
    // The exception reaches the caller, and Right after the failing entry is not called.
    EXPECT_THROW(callback.Invoke(5), std::runtime_error);
    EXPECT_THAT(g_calls, ElementsAre("left 5"));
}

TEST_F(CallbackTest, HandlersChangedDuringInvokeTakeEffectNextTime) {
    IntCallback callback;
    // The entry appends to the callback it is being called from, so Invoke has to work on the list
    // as it was when the call began.
    callback += IntCallback::FromFunctor([&callback](int v) {
        callback += IntCallback::From(&Right);
        return v;
    });
    callback.Invoke(1);
    EXPECT_TRUE(g_calls.empty());
    // Right is now the second entry and runs once. The entry appends another Right during this
    // call, which again has to wait, so "right 2" appears only once.
    callback.Invoke(2);
    EXPECT_THAT(g_calls, ElementsAre("right 2"));
}

TEST_F(CallbackTest, EventAddRemoveRemoveAllInvoke) {
    Event<void(int)> event;
    std::vector<int> seen;
    auto record = [&seen](int v) { seen.push_back(v); };
    event.Invoke(0);  // empty: nothing happens
    event.AddListener(Callback<void(int)>::FromFunctor(record, &seen));
    // Equal listeners are not merged: both stay, and the next Invoke records 1 twice.
    event.AddListener(Callback<void(int)>::FromFunctor(record, &seen));
    event.Invoke(1);
    // A newly made callback with the same lambda and pointer is enough to remove a listener, and
    // it takes away just one of the two.
    event.RemoveListener(Callback<void(int)>::FromFunctor(record, &seen));
    event.Invoke(2);
    event.RemoveAllListeners();
    event.Invoke(3);
    // Two listeners saw 1, one saw 2, and none was left for 3.
    EXPECT_THAT(seen, ElementsAre(1, 1, 2));
    EXPECT_TRUE(event.empty());
}

}  // namespace
}  // namespace engine
