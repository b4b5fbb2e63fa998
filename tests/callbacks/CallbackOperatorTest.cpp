// What scripts do with callback and event objects whose type the runtime learns at run time:
// "+" and "-", calls, empty callback fields, and the type errors of each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/lua/LuaBinding.h"
#include "tests/callbacks/CallbackFixture.h"
#include "tests/support/DocExamples.h"

using namespace callbacks;
using ::testing::HasSubstr;

namespace {

// Host objects with the three kinds of callback holders scripts meet: an event held by shared
// pointer (changed in place), an event held by value (read as a copy and written back) and a
// callback field.
struct RatioEvent : engine::Event<void(float)> {};
struct OddEvent : engine::Event<void(double)> {};  // no event action of this signature
struct Panel {
    std::shared_ptr<RatioEvent> onRatio = std::make_shared<RatioEvent>();
    engine::Event<void(int)> onCount;
    std::shared_ptr<OddEvent> onOdd = std::make_shared<OddEvent>();
    CameraMgr_ListenerCall listener;
};

struct Unlisted : RowCallback<Unlisted, 999, void(int)> {
    using RowCallback::RowCallback;
};

class CallbackOperatorTest : public CallbackFixture {
protected:
    CallbackOperatorTest() {
        using namespace engine::bind;
        state.BeginModule(nullptr);
        Class<RatioEvent>(state, "RatioEvent").End();
        Class<OddEvent>(state, "OddEvent").End();
        Class<engine::Event<void(int)>>(state, "CountEvent").End();
        Class<Panel>(state, "Panel")
            .New<Ctor<>>()
            .Field<&Panel::onRatio>("onRatio")
            .Field<&Panel::onCount>("onCount")
            .Field<&Panel::onOdd>("onOdd")
            .Field<&Panel::listener>("listener")
            .End();
        state.EndModule();
        Run("log = {} "
            "local function text(x) return type(x) == 'table' and 'self' or tostring(x) end "
            "function f(x) log[#log + 1] = 'f' .. text(x) end "
            "function g(x) log[#log + 1] = 'g' .. text(x) end "
            "function Log() local all = table.concat(log, ',') log = {} return all end");
    }

    std::string Log() {
        Run("text = Log()");
        lua_getglobal(L(), "text");
        std::string text = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return text;
    }
    // The error text of a chunk that must fail.
    std::string ErrorOf(const std::string& chunk) {
        try {
            Run(chunk);
        } catch (const engine::LuaException& error) {
            return error.what();
        }
        ADD_FAILURE() << "no error from " << chunk;
        return {};
    }
    std::shared_ptr<Panel> PanelOf(const char* global) {
        lua_getglobal(L(), global);
        auto panel = engine::LuaStack<std::shared_ptr<Panel>>::Check(L(), -1);
        lua_pop(L(), 1);
        return panel;
    }
};

struct OperatorCase {
    const char* expression;  // evaluated after a = Action_int(f), s = {}
    const char* log;         // what calling the result with 1 logs; "nil" when it is nil
};

class CallbackOperatorCases : public CallbackOperatorTest,
                              public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(CallbackOperatorCases, GiveTheCallbackThatRunsTheExpectedEntries) {
    Run("a = System.Action_int(f) s = {} withSelf = System.Action_int(f, s)");
    Run(std::string("r = ") + GetParam().expression);
    Run("if r == nil then log = {'nil'} else r(1) end");
    EXPECT_EQ(Log(), GetParam().log) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackOperatorCases,
    ::testing::Values(OperatorCase{"a + g", "f1,g1"}, OperatorCase{"g + a", "f1,g1"},
                      OperatorCase{"a + System.Action_int(g)", "f1,g1"},
                      OperatorCase{"nil + a", "f1"}, OperatorCase{"a + nil", "f1"},
                      OperatorCase{"(a + g) - f", "g1"},
                      OperatorCase{"(a + g + f) - System.Action_int(f)", "f1,g1"},
                      OperatorCase{"(a + g) - g - f", "nil"}, OperatorCase{"a - f", "nil"},
                      OperatorCase{"nil - a", "nil"}, OperatorCase{"a - nil", "f1"},
                      OperatorCase{"a - g", "f1"},
                      // The function form leaves an entry made with a self table alone.
                      OperatorCase{"withSelf - f", "fself"},
                      OperatorCase{"withSelf - System.Action_int(f, s)", "nil"}));

TEST_F(CallbackOperatorTest, NilLeftOperandGivesTheRightOneItself) {
    Run("a = System.Action_int(f) assert(rawequal(nil + a, a))");
}

TEST_F(CallbackOperatorTest, CombinedCallbacksReachHostCodeInOrder) {
    Run("c = System.Action_int(f) + g + f");
    const auto combined = Callback<System_Action_int>("c");
    ASSERT_EQ(combined.size(), 3u);
    combined(4);
    EXPECT_EQ(Log(), "f4,g4,f4");
    // One adapter per function: the two f entries share theirs.
    EXPECT_EQ(combined.entry(0).target, combined.entry(2).target);
}

struct ErrorCase {
    const char* chunk;
    const char* text;
};

class CallbackOperatorErrors : public CallbackOperatorTest,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CallbackOperatorErrors, RaiseTheTypeError) {
    Run("a = System.Action_int(f) p = Panel.New()");
    EXPECT_THAT(ErrorOf(GetParam().chunk), HasSubstr(GetParam().text)) << GetParam().chunk;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackOperatorErrors,
    ::testing::Values(ErrorCase{"x = a + 1", "expected, got number"},
                      ErrorCase{"x = 1 + a", "expected, got number"},
                      ErrorCase{"x = a + {}", "expected, got table"},
                      // Callback types are named as scripts see them.
                      ErrorCase{"x = a + System.Action_bool(f)",
                                "System.Action_int expected, got System.Action_bool"},
                      ErrorCase{"x = a - 'text'", "expected, got string"},
                      ErrorCase{"x = f - a", "expected, got function"},
                      ErrorCase{"a('not a number')", "number expected, got string"},
                      ErrorCase{"p.onRatio = p.onRatio + 5", "expected, got number"},
                      ErrorCase{"x = f + p.onRatio", "expected, got function"},
                      // An event whose signature has no event action is outside the list.
                      ErrorCase{"p.onOdd = p.onOdd + f", " not register"}));

TEST_F(CallbackOperatorTest, UnlistedCallbackTypeRefusesAFunction) {
    SetGlobal("u", Unlisted(Unlisted::Base::FromFunctor([](int) {})));
    const std::string text = ErrorOf("x = u + function() end");
    EXPECT_EQ(text.rfind("Delegate ", 0), 0u) << text;
    EXPECT_THAT(text, HasSubstr(" not register"));
    // A callback of its own type still combines without the registry.
    Run("x = u + u");
    EXPECT_EQ(Callback<Unlisted>("x").size(), 2u);
}

TEST_F(CallbackOperatorTest, EventHeldBySharedPointerChangesInPlace) {
    Run("p = Panel.New() "
        "p.onRatio = p.onRatio + f "
        "p.onRatio = p.onRatio + engine.Events.EventAction_float(g)");
    const auto panel = PanelOf("p");
    panel->onRatio->Invoke(0.5f);
    EXPECT_EQ(Log(), "f0.5,g0.5");

    Run("p.onRatio = p.onRatio - f  local same = p.onRatio - function() end");
    panel->onRatio->Invoke(1.0f);
    EXPECT_EQ(Log(), "g1");
    // Without the assignment too: the operators work on the host's event.
    Run("local _ = p.onRatio + f");
    panel->onRatio->Invoke(2.0f);
    EXPECT_EQ(Log(), "g2,f2");
    Run("local _ = p.onRatio - engine.Events.EventAction_float(g) - f");
    EXPECT_TRUE(panel->onRatio->empty());
}

TEST_F(CallbackOperatorTest, EventHeldByValueIsWrittenBack) {
    Run("p = Panel.New() p.onCount = p.onCount + f + g");
    const auto panel = PanelOf("p");
    panel->onCount.Invoke(3);
    EXPECT_EQ(Log(), "f3,g3");
    Run("p.onCount = p.onCount - g");
    panel->onCount.Invoke(4);
    EXPECT_EQ(Log(), "f4");
}

TEST_F(CallbackOperatorTest, EmptyCallbackFieldReadsAsTheDoNothingCallback) {
    Run("p = Panel.New() empty = p.listener");
    const auto empty = Callback<CameraMgr_ListenerCall>("empty");
    EXPECT_TRUE(empty == DelegateFactoryBase::CreateDelegate<CameraMgr_ListenerCall>(nullptr));
    Run("p.listener = p.listener + f");
    PanelOf("p")->listener(1.5f);
    EXPECT_EQ(Log(), "f1.5");
}

TEST_F(CallbackOperatorTest, CallbackParameterIsCallableFromTheScript) {
    std::vector<bool> answers;
    const System_Action_bool done(
        System_Action_bool::Base::FromFunctor([&answers](bool ok) { answers.push_back(ok); }));
    Run("fn = function(a, b, done) done(a < b) done(false) end");
    const auto task =
        DelegateFactoryBase::CreateDelegate<System_Action_long_long_System_Action_bool>(
            Function("fn"));
    task(1, 2, done);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // A do-nothing callback is callable too and returns its default.
    Run("assert(System.Predicate_int(nil)(3) == false)");
}

// The script examples of docs/callbacks.md run as they stand.
TEST_F(CallbackOperatorTest, DocsExamplesRun) {
    const std::vector<std::string> blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/callbacks.md", "lua");
    for (const std::string& block : blocks) {
        EXPECT_NO_THROW(Run(block)) << block;
    }
    EXPECT_GE(blocks.size(), 1u);
}

}  // namespace
