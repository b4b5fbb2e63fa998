// Lazily opened classes: the preload pass, the opener running once whichever comes first
// (require, the first push of an object, a read of the namespace), dynamic types, failing
// openers and the pre-module bookkeeping.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

using lua_test::Evaluate;
using ::testing::HasSubstr;

// Checks that a class entered in the preload pass is bound at its first use and not before, and
// that its opener runs once even if it fails. The fixture binds the base class at once and enters
// two derived classes, each with an opener and a type. A require, a push of an object or a read of
// the namespace then leads to the opener, which binds the class and leaves its table as the
// result. Counters record the opener runs.
class Fixture : public Object {
public:
    explicit Fixture(std::string name = "fixture") : Object(std::move(name)) {}
    std::string Kind() const { return "fixture"; }
};
class Lamp : public Fixture {
public:
    Lamp() : Fixture("lamp") {}
    // Bound on Lamp alone, so a call that succeeds from script proves the derived class was opened
    // and not just its base.
    std::string Glow() const { return "glowing"; }
};
class Heater : public Fixture {
public:
    Heater() : Fixture("heater") {}
};

int g_lampOpens = 0;
int g_heaterOpens = 0;

// The class's reference is read after End, since it is -1 until the class is registered;
// EndPreModule turns it into the class table on L, and the 1 returned hands that to require.
int OpenLamp(lua_State* L) {
    ++g_lampOpens;
    LuaState* state = LuaState::Main();
    if (state == nullptr) {
        throw LuaException("no main state");
    }
    state->BeginPreModule("Engine");
    bind::Class<Lamp, Fixture>(*state, "Lamp").Function<bind::Fn<&Lamp::Glow>>("Glow").End();
    state->EndPreModule(L, state->GetMetaReference(BoundTypeOf<Lamp>()));
    return 1;
}
// LuaGuard turns an exception from the opener into a script error, so it does not unwind through
// Lua's own frames.
int LuaOpen_Engine_Lamp(lua_State* L) {
    return LuaGuard<&OpenLamp>(L);
}

// Fails after opening its namespace, as a failing registration would.
int OpenHeater(lua_State*) {
    ++g_heaterOpens;
    // No EndPreModule follows, so whoever calls the opener has to bring openModules back to 0.
    LuaState::Main()->BeginPreModule("Engine.Climate");
    throw LuaException("heater binding failed");
}
int LuaOpen_Engine_Climate_Heater(lua_State* L) {
    return LuaGuard<&OpenHeater>(L);
}

class PreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lampOpens = 0;
        g_heaterOpens = 0;
        LuaLog::SetWriter([this](LuaLogLevel level, std::string_view text) {
            if (level == LuaLogLevel::Error) {
                errors_.emplace_back(text);
            }
        });
        state_.BeginModule(nullptr);
        // The base has to be bound before the openers run, because they name it as the parent of
        // their own class.
        bind::Class<Fixture>(state_, "Fixture").Function<bind::Fn<&Fixture::Kind>>("Kind").End();
        state_.EndModule();
        state_.BeginPreLoad();
        state_.AddPreLoad("Engine.Lamp", LuaOpen_Engine_Lamp, BoundTypeOf<Lamp>());
        state_.AddPreLoad("Engine.Climate.Heater", LuaOpen_Engine_Climate_Heater,
                          BoundTypeOf<Heater>());
        state_.EndPreLoad();
        ASSERT_EQ(lua_gettop(L()), 0);
    }
    void TearDown() override {
        state_.Dispose();
        LuaLog::SetWriter({});
    }
    lua_State* L() { return state_.L(); }

    template <class T>
    void PushGlobal(const char* name, std::shared_ptr<T> object) {
        // Converting to the base pointer means the push has to find the class from the object's
        // dynamic type, whatever T is.
        LuaStack<std::shared_ptr<Fixture>>::Push(L(), std::move(object));
        lua_setglobal(L(), name);
    }

    LuaState state_;
    std::vector<std::string> errors_;
};

TEST_F(PreloadTest, NothingOpensDuringThePass) {
    EXPECT_EQ(g_lampOpens, 0);
    EXPECT_TRUE(state_.HasOpener(BoundTypeOf<Lamp>()));
    EXPECT_FALSE(state_.HasOpener(BoundTypeOf<Fixture>()));
    EXPECT_EQ(state_.GetMetaReference(BoundTypeOf<Lamp>()), -1);
    EXPECT_EQ(Evaluate(L(), "type(package.preload['Engine.Lamp'])").text, "function");
    // rawget skips metamethods; a plain read of Engine.Lamp would itself open the class.
    EXPECT_EQ(Evaluate(L(), "rawget(Engine, 'Lamp')").text, "nil");
}

// Whichever comes first, the opener runs once, and every later way in finds the same class.
struct FirstUse {
    const char* label;
    const char* script;  // run first; nullptr: push an object first
};
class OpenerOnceTest : public PreloadTest, public ::testing::WithParamInterface<FirstUse> {};

// After the first use the other ways in are tried and must find the same table, which is also the
// metatable of the objects. The count is checked early and again at the end, so a second run in
// between would show.
TEST_P(OpenerOnceTest, OpenerRunsOnceInAll) {
    if (GetParam().script != nullptr) {
        auto first = Evaluate(L(), GetParam().script);
        ASSERT_TRUE(first.ok) << first.text;
    } else {
        PushGlobal("lamp", std::make_shared<Lamp>());
    }
    EXPECT_EQ(g_lampOpens, 1);
    EXPECT_GT(state_.GetMetaReference(BoundTypeOf<Lamp>()), 0);
    PushGlobal("lamp", std::make_shared<Lamp>());
    EXPECT_EQ(Evaluate(L(), "lamp:Glow() .. ' ' .. lamp:Kind()").text, "glowing fixture");
    EXPECT_EQ(Evaluate(L(), "require('Engine.Lamp') == Engine.Lamp").text, "true");
    EXPECT_EQ(Evaluate(L(), "getmetatable(lamp) == Engine.Lamp").text, "true");
    EXPECT_EQ(g_lampOpens, 1);
    EXPECT_EQ(state_.openModules(), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_TRUE(errors_.empty());
}

INSTANTIATE_TEST_SUITE_P(FirstUses, OpenerOnceTest,
                         ::testing::Values(FirstUse{"Require", "require('Engine.Lamp')"},
                                           FirstUse{"Push", nullptr},
                                           FirstUse{"NamespaceRead", "Engine.Lamp.Glow ~= nil"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PreloadTest, ObjectHandedOutAsItsBaseOpensItsDynamicClass) {
    std::shared_ptr<Fixture> asBase = std::make_shared<Lamp>();
    PushGlobal("thing", asBase);
    EXPECT_EQ(g_lampOpens, 1);
    EXPECT_EQ(Evaluate(L(), "thing:Glow()").text, "glowing");
}

int MakeLamp(lua_State* L) {
    LuaStack<std::shared_ptr<Lamp>>::Push(L, std::make_shared<Lamp>());
    return 1;
}

// The opener is reached from a thread other than the main one, and the main stack must still end
// up empty. select drops the success flag of resume and keeps the lamp.
TEST_F(PreloadTest, PushInsideACoroutineOpensTheClass) {
    lua_register(L(), "makeLamp", LuaGuard<&MakeLamp>);
    auto outcome =
        Evaluate(L(),
                 "select(2, coroutine.resume(coroutine.create(function() return makeLamp() end)))"
                 ":Glow()");
    ASSERT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "glowing");
    EXPECT_EQ(g_lampOpens, 1);
    EXPECT_EQ(state_.openModules(), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
}

// The second entry carries the heater's opener, so had it replaced the first, the push would count
// a heater run instead of a lamp run.
TEST_F(PreloadTest, SecondEntryForATypeChangesNothing) {
    state_.BeginPreLoad();
    state_.AddPreLoad("Other.Lamp", LuaOpen_Engine_Climate_Heater, BoundTypeOf<Lamp>());
    state_.EndPreLoad();
    EXPECT_EQ(Evaluate(L(), "package.preload['Other.Lamp']").text, "nil");
    EXPECT_EQ(Evaluate(L(), "Other").text, "nil");
    PushGlobal("lamp", std::make_shared<Lamp>());
    EXPECT_EQ(g_lampOpens, 1);
    EXPECT_EQ(g_heaterOpens, 0);
}

// Reached by a push, the failure is logged, not raised, and the object falls back to its base
// class. The failure is remembered: require then reports it without a second run.
TEST_F(PreloadTest, FailingOpenerRunsOnceAndLeavesTheStateClean) {
    PushGlobal("heater", std::make_shared<Heater>());
    EXPECT_EQ(g_heaterOpens, 1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("heater binding failed"));
    EXPECT_EQ(state_.openModules(), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
    // The object still reaches its base's members.
    EXPECT_EQ(Evaluate(L(), "heater:Kind()").text, "fixture");
    auto again = Evaluate(L(), "require('Engine.Climate.Heater')");
    EXPECT_FALSE(again.ok);
    EXPECT_THAT(again.text, HasSubstr("could not be opened"));
    EXPECT_EQ(g_heaterOpens, 1);
}

// Here the failure comes first through require, so it is raised to the script; the later push must
// not run the opener again.
TEST_F(PreloadTest, FailingOpenerReachedByRequireRaisesItsMessage) {
    auto outcome = Evaluate(L(), "require('Engine.Climate.Heater')");
    EXPECT_FALSE(outcome.ok);
    EXPECT_THAT(outcome.text, HasSubstr("heater binding failed"));
    EXPECT_EQ(state_.openModules(), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
    PushGlobal("heater", std::make_shared<Heater>());
    EXPECT_EQ(g_heaterOpens, 1);
}

// The class becomes the global Heater, and EndPreModule leaves one value on the stack: the class
// table, compared raw with that global, or nil when the reference is -1.
TEST_F(PreloadTest, PreModuleOfTheGlobalNamespaceLeavesTheClassTable) {
    state_.BeginPreModule("");
    EXPECT_EQ(state_.openModules(), 1);
    bind::Class<Heater, Fixture>(state_, "Heater").End();
    state_.EndPreModule(L(), state_.GetMetaReference(BoundTypeOf<Heater>()));
    EXPECT_EQ(state_.openModules(), 0);
    ASSERT_EQ(lua_gettop(L()), 1);
    lua_getglobal(L(), "Heater");
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    lua_settop(L(), 0);
    // Without a registered class the opener's result is nil.
    state_.BeginPreModule("Engine");
    state_.EndPreModule(L(), -1);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_settop(L(), 0);
}

}  // namespace
}  // namespace engine
