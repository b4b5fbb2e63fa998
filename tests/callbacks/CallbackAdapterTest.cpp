// What the script function receives from an adapter, and what the host gets back.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/SceneObject.h"
#include "tests/callbacks/CallbackFixture.h"

using namespace callbacks;

namespace {

// Builds typed host callbacks from script text, so that a test can call them as the host would and
// check both directions of the conversion.
class CallbackAdapterTest : public CallbackFixture {
protected:
    // The script text must be an expression, since it is assigned to the global "fn". Each call
    // overwrites that global, so Function("fn") afterwards gives the function made last.
    template <class T>
    T Make(const char* script) {
        Run(std::string("fn = ") + script);
        return DelegateFactoryBase::CreateDelegate<T>(Function("fn"));
    }
};

TEST_F(CallbackAdapterTest, ArgumentsArriveByTheirKinds) {
    // A 64-bit integer arrives as cdata, so it is compared with 5LL, while the int arrives as a
    // plain number. The script function names two parameters and Lua drops the other three
    // arguments.
    Make<System_Action_long_int_int_int_string>(
        "function(a, b) assert(type(a) == 'cdata' and a == 5LL and b == 1) end")(5, 1, 2, 3, "");
    Make<System_Action_float>("function(x) got = x end")(0.1f);
    lua_getglobal(L(), "got");
    // The float is widened to double without rounding, so the expected value is 0.1f widened and
    // not the double 0.1.
    EXPECT_EQ(lua_tonumber(L(), -1), static_cast<double>(0.1f));
    lua_pop(L(), 1);

    // The five-character string is cut at its zero byte, so the script sees "ab".
    Make<System_Action_string_string>("function(a, b) assert(a == 'ab' and b == '') end")(
        std::string("ab\0cd", 5), "");
    // A null string is nil, an empty one the empty string.
    Make<System_Action_string_string>(
        "function(a, b) assert(a == nil and b == '', tostring(a)) end")(
        static_cast<const char*>(nullptr), std::string());
    Make<System_Action_int_string>("function(n, a) assert(n == 2 and a == nil) end")(2, nullptr);

    auto enumCallback =
        Make<engine_Events_EventAction_engine_SocketError>("function(e) seen[#seen + 1] = e end");
    Run("seen = {}");
    enumCallback(engine::SocketError{});
    enumCallback(engine::SocketError{});
    // rawequal ignores any equality metamethod, so both calls must have delivered the very same
    // enum object.
    Run("assert(#seen == 2 and rawequal(seen[1], seen[2]))");

    Make<System_Action_engine_Vector3>("function(v) assert(v.z == 3) end")({1, 2, 3});
}

TEST_F(CallbackAdapterTest, DestroyedEngineObjectIsNilExceptThroughTheSealedPush) {
    auto object = engine::SceneObject::CreateDetached("gone");
    // The shared pointer keeps the C++ object in memory after the engine has destroyed it. The
    // callbacks that take the base type must therefore notice the destroyed state and pass nil,
    // while the scene object callback still passes a userdata.
    engine::Object::DestroyImmediate(object.get());
    std::shared_ptr<engine::Object> asObject = object;
    Make<engine_Events_EventAction_engine_Object>("function(o) assert(o == nil) end")(asObject);
    Make<System_Action_engine_Object>("function(o) assert(o == nil) end")(asObject);
    Make<engine_Events_EventAction_engine_SceneObject>(
        "function(o) assert(type(o) == 'userdata') end")(object);
}

TEST_F(CallbackAdapterTest, ResultsAreReadByTheirKinds) {
    // For 0 the function returns nothing and for 1 it returns nil. Neither is taken as false. The
    // expected message stops before the type name, so one check covers both cases.
    auto predicate = Make<System_Predicate_int>("function(x) if x == 1 then return nil end end");
    for (int x : {0, 1}) {
        try {
            predicate(x);
            ADD_FAILURE() << "a missing boolean result must fail";
        } catch (const engine::LuaException& error) {
            EXPECT_NE(std::string(error.what()).find("boolean expected, got "), std::string::npos)
                << error.what();
        }
    }

    const struct {
        const char* result;
        int expected;
    } ints[] = {{"3.9", 3}, {"-3.9", -3}, {"'12'", 12}};
    // Fractions are cut towards zero, so -3.9 gives -3 and not -4, and a numeric string is
    // converted.
    for (const auto& c : ints) {
        auto f = Make<System_Func_int_int>(
            (std::string("function() return ") + c.result + " end").c_str());
        EXPECT_EQ(f(0), c.expected) << c.result;
    }
    // 65 + 65536 is 65601, which does not fit a 16-bit character. Only the low 16 bits are kept,
    // which leaves 65, the letter A.
    auto validate = Make<engine_InputField_OnValidateInput>("function() return 65 + 65536 end");
    EXPECT_EQ(validate("", 0, u'x'), u'A');
}

// Every row's do-nothing callback: one object per row, shared by every request, returning the
// default of the row's result for any arguments.
template <class T, class Signature = typename T::Signature>
struct DoNothingRow;
// Splits the callback's signature into its result and argument types, so that one check can call
// any row.
template <class T, class R, class... A>
struct DoNothingRow<T, R(A...)> {
    static engine::MethodId Check() {
        // By run-time type: the typed forms would compile every row's adapter here.
        const T first = std::any_cast<T>(DelegateFactoryBase::CreateDelegate(typeid(T), nullptr));
        // Asking again with an explicit null self table must give the same callback as the form
        // without one.
        const T again =
            std::any_cast<T>(DelegateFactoryBase::CreateDelegate(typeid(T), nullptr, nullptr));
        EXPECT_TRUE(first == again) << T::kScriptName;
        EXPECT_EQ(first.size(), 1u) << T::kScriptName;
        // A void result cannot be compared, so such a row is only called. The arguments are
        // default values of the decayed types, because a reference cannot be created empty.
        if constexpr (std::is_void_v<R>) {
            first(std::decay_t<A>{}...);
        } else {
            EXPECT_TRUE(first(std::decay_t<A>{}...) == R{}) << T::kScriptName;
        }
        // The method id identifies the do-nothing function, which lets the caller compare rows of
        // different callback types.
        return first.entry(0).method;
    }
};

TEST_F(CallbackAdapterTest, EveryRowHasItsOwnDoNothingCallback) {
    std::vector<engine::MethodId> methods;
// Applied to each row of the list, this uses only the callback type and ignores the other columns.
#define GAMEHOST_DO_NOTHING_ROW(row, owner, table, name, Flat, R, ...) \
    methods.push_back(DoNothingRow<Flat>::Check());
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_DO_NOTHING_ROW)
#undef GAMEHOST_DO_NOTHING_ROW
    ASSERT_EQ(methods.size(), 155u);
    // Every pair is compared once, as j starts after i; 155 rows give 155 * 154 / 2 = 11935 pairs.
    // Two equal ids would mean that two rows share one function.
    for (size_t i = 0; i < methods.size(); ++i) {
        for (size_t j = i + 1; j < methods.size(); ++j) {
            EXPECT_FALSE(methods[i] == methods[j]) << "rows " << i + 1 << " and " << j + 1;
        }
    }
    // No script ran: the state's stack is untouched.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(CallbackAdapterTest, DoNothingCallbacksReturnDefaults) {
    // Unlike the check over all rows, these go through the typed form of CreateDelegate and spell
    // out the default for each kind of result: false, zero, a zero character, a zero vector and
    // null.
    EXPECT_FALSE(DelegateFactoryBase::CreateDelegate<System_Predicate_int>(nullptr)(1));
    EXPECT_EQ(DelegateFactoryBase::CreateDelegate<System_Comparison_int>(nullptr)(1, 2), 0);
    EXPECT_EQ(DelegateFactoryBase::CreateDelegate<engine_InputField_OnValidateInput>(nullptr)("", 0,
                                                                                              u'x'),
              u'\0');
    const engine::Vector3 zero =
        DelegateFactoryBase::CreateDelegate<middleware_tween_TweenDescriptor_EaseFunction>(
            nullptr)();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(
        DelegateFactoryBase::CreateDelegate<middleware_media_MoviePlayer_ShaderDispatchCallback>(
            nullptr)(nullptr, true),
        nullptr);
}

TEST_F(CallbackAdapterTest, SelfTableComesFirstAndArrivesAsNilOnceReleased) {
    // The argument count is taken with select, because the length operator is not reliable for a
    // list that contains nil.
    Run("function f(...) seen = {n = select('#', ...), ...} end s = {}");
    auto table = Table("s");
    auto callback = DelegateFactoryBase::CreateDelegate<System_Action>(Function("f"), table);
    callback();
    Run("assert(seen.n == 1 and seen[1] == s)");

    auto withArgs = DelegateFactoryBase::CreateDelegate<System_Action_int>(Function("f"), table);
    // One Dispose may give up only one of several references, so it is repeated until the table is
    // really gone.
    while (table->present()) {
        table->Dispose();
    }
    withArgs(4);
    // The released table still takes up the first place as nil, so the count is 2 and the number 4
    // does not slide into the self position.
    Run("assert(seen.n == 2 and seen[1] == nil and seen[2] == 4)");
}

TEST_F(CallbackAdapterTest, FreedFunctionRaisesBeforeTheStackIsTouched) {
    auto callback = Make<System_Action_int>("function() end");
    auto function = Function("fn");
    // Releases every reference, including the one the callback relies on, so that the next call
    // meets a freed function.
    while (function->present()) {
        function->Dispose();
    }
    const int top = lua_gettop(L());
    EXPECT_THROW(callback(1), engine::LuaException);
    // An unchanged top shows that the failed call left nothing behind on the script stack.
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(CallbackAdapterTest, ScriptErrorRestoresTheStackAndTheCallbackWorksAgain) {
    auto callback = Make<System_Func_int_int>(
        "function(x) if x < 0 then error('refused ' .. x) end return x * 2 end");
    const int top = lua_gettop(L());
    try {
        callback(-1);
        FAIL();
    } catch (const engine::LuaException& error) {
        EXPECT_NE(std::string(error.what()).find("refused -1"), std::string::npos);
    }
    // The failed call must leave the stack as it found it; otherwise each error would add to it.
    // The same callback then works normally: 4 * 2 = 8.
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(callback(4), 8);
}

TEST_F(CallbackAdapterTest, ReentrantInvocationsReadTheirOwnResults) {
    auto callback = Make<System_Func_int_int>(
        "function(x) if x > 0 then local inner = host(x - 1) return x * 10 + inner end "
        "return 7 end");
    // A Lua C function is a plain function pointer and cannot capture, so the callback is reached
    // through a static pointer. It is set on a separate line because a static initialiser would
    // run only once.
    static System_Func_int_int* current = nullptr;
    current = &callback;
    lua_pushcfunction(L(), [](lua_State* L) -> int {
        const int x = static_cast<int>(lua_tonumber(L, 1));
        lua_pushnumber(L, (*current)(x));
        return 1;
    });
    lua_setglobal(L(), "host");
    // callback(2) calls host(1), which calls host(0). The innermost call returns 7, the middle one
    // 1 * 10 + 7 = 17 and the outer one 2 * 10 + 17 = 37. A mixed-up result slot at any level
    // would change the sum.
    EXPECT_EQ(callback(2), 2 * 10 + (1 * 10 + 7));
}

}  // namespace
