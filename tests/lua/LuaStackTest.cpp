// The typed stack: the checked number conversions, 64-bit integers, texts, booleans, value types,
// arrays, enum objects, host objects and the callback slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaNumbers.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/BindingFixture.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

using fixture::Gadget;
using fixture::Mode;
using fixture::Notify;
using fixture::Widget;

// ---- The number decision: NaN 0, truncation toward zero, clamping to the 32-bit range of the
// family (64-bit for 64-bit types), then wrapping to 16 and 8 bits.

struct NumberRow {
    double input;
    int32_t i32;
    uint32_t u32;
    int16_t i16;
    uint16_t u16;
    int8_t i8;
    uint8_t u8;
    int64_t i64;
    uint64_t u64;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row as its input number;
// without it the report would show the raw bytes of the struct.
void PrintTo(const NumberRow& row, std::ostream* out) {
    *out << row.input;
}

// NaN compares unequal even to itself, so the float test below has to use std::isnan instead of an
// equality check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();

// GoogleTest builds a new fixture for each row, so every row runs in a Lua state of its own.
class NumberConversion : public ::testing::TestWithParam<NumberRow> {
protected:
    // T appears only in the return type and cannot be deduced, so callers name it. The value
    // travels as a Lua number (a double), is checked at the top of the stack and popped, which
    // leaves the stack level for the next type.
    template <class T>
    T ThroughStack(double value) {
        lua_pushnumber(state_.L(), value);
        T result = LuaStack<T>::Check(state_.L(), -1);
        lua_pop(state_.L(), 1);
        return result;
    }
    LuaState state_;
};

// All eight types read the same input. The expectations are non-fatal, so one run reports every
// type that disagrees with the row.
TEST_P(NumberConversion, FollowsTheOneCheckedPath) {
    const NumberRow& row = GetParam();
    EXPECT_EQ(ThroughStack<int32_t>(row.input), row.i32);
    EXPECT_EQ(ThroughStack<uint32_t>(row.input), row.u32);
    EXPECT_EQ(ThroughStack<int16_t>(row.input), row.i16);
    EXPECT_EQ(ThroughStack<uint16_t>(row.input), row.u16);
    EXPECT_EQ(ThroughStack<int8_t>(row.input), row.i8);
    EXPECT_EQ(ThroughStack<uint8_t>(row.input), row.u8);
    EXPECT_EQ(ThroughStack<int64_t>(row.input), row.i64);
    EXPECT_EQ(ThroughStack<uint64_t>(row.input), row.u64);
}

// Columns follow the fields of NumberRow. 300 fits 16 bits but wraps to 300 - 256 = 44 in 8. 40000
// becomes 40000 - 65536 = -25536 as int16, and 40000 mod 256 = 64. -40000 clamps to 0 in the
// unsigned family before narrowing, while the signed one wraps to -40000 + 65536 = 25536 and to
// -64. The last row is 2^63, one above the int64 maximum: int64 clamps, uint64 holds it exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberConversion,
    ::testing::Values(
        NumberRow{3.9, 3, 3, 3, 3, 3, 3, 3, 3}, NumberRow{-3.9, -3, 0, -3, 0, -3, 0, -3, 0},
        NumberRow{kNaN, 0, 0, 0, 0, 0, 0, 0, 0},
        NumberRow{300, 300, 300, 300, 300, 44, 44, 300, 300},
        NumberRow{40000, 40000, 40000, -25536, 40000, 64, 64, 40000, 40000},
        NumberRow{-40000, -40000, 0, 25536, 0, -64, 0, -40000, 0},
        // Clamped to the 32-bit range first, then narrowed: int32 max wraps to -1 in 16 bits.
        NumberRow{1e10, 2147483647, 4294967295u, -1, 65535, -1, 255, 10000000000, 10000000000u},
        NumberRow{-1e10, -2147483647 - 1, 0, 0, 0, 0, 0, -10000000000, 0},
        NumberRow{kInf, 2147483647, 4294967295u, -1, 65535, -1, 255, kI64Max, kU64Max},
        NumberRow{-kInf, -2147483647 - 1, 0, 0, 0, 0, 0, kI64Min, 0},
        NumberRow{9223372036854775808.0, 2147483647, 4294967295u, -1, 65535, -1, 255, kI64Max,
                  9223372036854775808u}));

// These call the conversion directly, without a Lua state. 1e39 lies beyond the largest float
// (about 3.4e38), so it becomes infinity where the integer types would clamp to their maximum.
TEST(NumberConversionTest, FloatsKeepNaNAndSaturateToInfinity) {
    EXPECT_TRUE(std::isnan(lua_numbers::FromNumber<float>(kNaN)));
    EXPECT_EQ(lua_numbers::FromNumber<float>(1e39), std::numeric_limits<float>::infinity());
    EXPECT_EQ(lua_numbers::FromNumber<float>(-1e39), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(lua_numbers::FromNumber<float>(0.1), 0.1f);
}

// ---- Everything else runs in a state with the fixture classes bound.

class StackTest : public ::testing::Test {
protected:
    // The fixture classes register between BeginModule(nullptr) and EndModule, which puts their
    // names among the globals: scripts below write Mode.Auto or getmetatable(v) == Vector3 without
    // a prefix.
    void SetUp() override {
        state_.BeginModule(nullptr);
        fixture::GadgetWrap::Register(state_);
        fixture::ModeWrap::Register(state_);
        fixture::WidgetWrap::Register(state_);
        state_.EndModule();
    }
    lua_State* L() { return state_.L(); }
    // The result is text in every case. A script error also arrives as text, which is how the
    // tests below compare error messages with the same call.
    std::string Eval(const std::string& expression) {
        return lua_test::Evaluate(L(), expression).text;
    }
    // T is deduced from the argument and selects the LuaStack specialization, so the static type
    // of the value matters, not just its content. lua_setglobal pops what Push left.
    template <class T>
    void SetGlobal(const char* name, const T& value) {
        LuaStack<T>::Push(L(), value);
        lua_setglobal(L(), name);
    }
    // Evaluates an expression and reads its value strictly as T.
    template <class T>
    T Read(const std::string& expression) {
        // The expression becomes an assignment to a global because the value is then fetched with
        // lua_getglobal. A nil result still puts a nil on the stack, so index -1 is valid.
        state_.DoString("result = " + expression);
        lua_getglobal(L(), "result");
        // A mismatch throws LuaArgumentError here, before the pop. Later reads are unaffected
        // because they address their own value relative to the top, as -1.
        T value = LuaStack<T>::Check(L(), -1);
        lua_pop(L(), 1);
        return value;
    }
    // Asks only whether the value counts as a T and converts nothing. The answer can differ from
    // Read: a plain table with x, y and z reads as a Vector3 but fails this test.
    template <class T>
    bool Test(const std::string& expression) {
        state_.DoString("result = " + expression);
        lua_getglobal(L(), "result");
        const bool passes = LuaStack<T>::Test(L(), -1);
        lua_pop(L(), 1);
        return passes;
    }

    // Each test has its own fixture object and so its own state; globals such as v or result do
    // not carry over between tests.
    LuaState state_;
};

TEST_F(StackTest, SixtyFourBitIntegersRoundTripExactly) {
    // 2^53 + 1 = 9007199254740993 is the first positive integer a double cannot hold. If the value
    // passed through a Lua number on the way it would come back as 2^53.
    const int64_t signedValues[] = {kI64Min, -1, 0, (int64_t{1} << 53) + 1, kI64Max};
    for (int64_t value : signedValues) {
        SetGlobal("v", value);
        EXPECT_EQ(Read<int64_t>("v"), value);
        // The LL suffix, and ULL below, is how LuaJIT prints boxed 64-bit integers, so this also
        // shows that the script holds a boxed integer and not a number.
        EXPECT_EQ(Eval("v"), std::to_string(value) + "LL");
    }
    const uint64_t unsignedValues[] = {0, (uint64_t{1} << 53) + 1, kU64Max};
    for (uint64_t value : unsignedValues) {
        SetGlobal("v", value);
        EXPECT_EQ(Read<uint64_t>("v"), value);
        EXPECT_EQ(Eval("v"), std::to_string(value) + "ULL");
    }
    EXPECT_EQ(Read<int64_t>("9007199254740993LL"), (int64_t{1} << 53) + 1);
    EXPECT_EQ(Read<uint64_t>("18446744073709551615ULL"), kU64Max);
    // The magnitude of the minimum is one more than the int64 maximum, so the script builds it by
    // subtraction instead of writing it as one signed literal.
    EXPECT_EQ(Read<int64_t>("-9223372036854775807LL - 1"), kI64Min);
    // Script arithmetic stays exact.
    SetGlobal("v", (int64_t{1} << 53));
    // In double arithmetic 2^53 + 1 would round back to 2^53; the exact result shows that the
    // addition ran on the boxed integer.
    EXPECT_EQ(Read<int64_t>("v + 1"), (int64_t{1} << 53) + 1);
    EXPECT_EQ(Read<int64_t>("12.7"), 12);
    EXPECT_TRUE(Test<int64_t>("5"));
    EXPECT_TRUE(Test<int64_t>("5ULL"));
    EXPECT_FALSE(Test<int64_t>("'5'"));
    // A boxed int64 and this int[1] array are both of Lua type cdata, so the test has to look at
    // the C type and not only at the Lua type.
    EXPECT_FALSE(Test<int64_t>("require('ffi').new('int[1]')"));
    EXPECT_THROW(Read<int64_t>("require('ffi').new('int[1]')"), LuaArgumentError);
}

TEST_F(StackTest, TextsBooleansAndNil) {
    // A number is accepted as text, but a table further down is refused. Nil reads as an empty
    // string, and only the optional form keeps nil apart from empty text.
    EXPECT_EQ(Read<std::string>("12"), "12");
    EXPECT_EQ(Read<std::string>("nil"), "");
    EXPECT_EQ(Read<std::optional<std::string>>("nil"), std::nullopt);
    EXPECT_EQ(Read<std::optional<std::string>>("'x'"), "x");
    // The script string holds an embedded zero byte and reads back with all three bytes. The
    // explicit length 3 is needed because std::string built from the bare literal would stop at
    // the zero.
    EXPECT_EQ(Read<std::string>("'a\\0b'"), std::string("a\0b", 3));
    EXPECT_THROW(Read<std::string>("{}"), LuaArgumentError);
    // Texts end at their first NUL when pushed.
    SetGlobal("s", std::string("a\0b", 3));
    EXPECT_EQ(Eval("#s"), "1");
    SetGlobal("s", std::optional<std::string>());
    EXPECT_EQ(Eval("s"), "nil");
    // T is named because a bare nullptr would deduce std::nullptr_t and not the const char*
    // specialization under test.
    SetGlobal<const char*>("s", nullptr);
    EXPECT_EQ(Eval("s"), "nil");
    // A byte buffer keeps its zero bytes when pushed, so the length is 3 where the same bytes
    // pushed as std::string gave 1.
    SetGlobal("s", LuaByteBuffer{{'a', 0, 'b'}});
    EXPECT_EQ(Eval("#s"), "3");

    EXPECT_TRUE(Read<bool>("true"));
    // Check is strict and does not apply Lua truthiness: 1 and 'true' are refused too. To, used
    // just below, is the lenient form and turns nil into false.
    for (const char* refused : {"1", "nil", "'true'"}) {
        EXPECT_THROW(Read<bool>(refused), LuaArgumentError) << refused;
    }
    lua_pushnil(L());
    EXPECT_FALSE(LuaStack<bool>::To(L(), -1));
    lua_pop(L(), 1);
    // The loop above already requires nil to throw; this block only pins the wording of the
    // message.
    try {
        Read<bool>("nil");
    } catch (const LuaArgumentError& error) {
        EXPECT_STREQ(error.what(), "boolean expected, got nil");
    }
}

TEST_F(StackTest, ValueTypesAreTheRuntimesScriptValues) {
    SetGlobal("v", Vector3{1, 2, 3});
    EXPECT_EQ(Eval("getmetatable(v) == Vector3"), "true");
    EXPECT_EQ(Eval("v + Vector3.New(1, 1, 1)"), "(2.00, 3.00, 4.00)");
    EXPECT_EQ(Eval("v.y"), "2");
    // The extra parentheses keep the preprocessor from splitting the macro arguments at the commas
    // inside the braces.
    EXPECT_EQ(Read<Vector3>("v * 2"), (Vector3{2, 4, 6}));
    // Lenient reads: the fields present, defaults for the rest and for non-tables.
    EXPECT_EQ(Read<Vector3>("{x = 1}"), (Vector3{1, 0, 0}));
    EXPECT_EQ(Read<Vector3>("nil"), Vector3::zero);
    EXPECT_EQ(Read<Vector2>("Vector2.New(4, 5)"), (Vector2{4, 5}));
    EXPECT_EQ(Read<Vector4>("Vector4.New(1, 2, 3, 4)"), (Vector4{1, 2, 3, 4}));
    // Color.New received three components, so the expected alpha of 1 is its default. The chosen
    // fractions are exact in binary, which makes the equality check valid.
    EXPECT_EQ(Read<Color>("Color.New(0.5, 0.25, 1)"), (Color{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_TRUE(Test<Vector3>("Vector3.zero"));
    // The type test wants a real Vector3 and not a table that merely has the right fields, which
    // keeps overload choice apart from the lenient reads above.
    EXPECT_FALSE(Test<Vector3>("{x = 1, y = 2, z = 3}"));
    EXPECT_FALSE(Test<Vector3>("Vector2.New(1, 2)"));

    // The script quaternion follows the host's Z, X, Y order.
    const Quaternion host = Quaternion::Euler(30, 45, 60);
    const Quaternion script = Read<Quaternion>("Quaternion.Euler(30, 45, 60)");
    // Script and host compute the quaternion separately, so the components are compared within a
    // tolerance. The angles recovered below get a wider one, 1e-3 degrees.
    EXPECT_NEAR(script.x, host.x, 1e-6);
    EXPECT_NEAR(script.y, host.y, 1e-6);
    EXPECT_NEAR(script.z, host.z, 1e-6);
    EXPECT_NEAR(script.w, host.w, 1e-6);
    SetGlobal("q", host);
    const Vector3 euler = Read<Vector3>("q.eulerAngles");
    EXPECT_NEAR(euler.x, 30, 1e-3);
    EXPECT_NEAR(euler.y, 45, 1e-3);
    EXPECT_NEAR(euler.z, 60, 1e-3);
    // Rotating a vector checks that multiplication agrees as well; matching components alone would
    // not show that both sides apply the rotation in the same direction.
    const Vector3 rotated = Read<Vector3>("q * Vector3.forward");
    const Vector3 expected = host * Vector3::forward;
    EXPECT_NEAR(rotated.x, expected.x, 1e-5);
    EXPECT_NEAR(rotated.y, expected.y, 1e-5);
    EXPECT_NEAR(rotated.z, expected.z, 1e-5);

    // A layer mask reads from a plain number as well as from a LayerMask value, and the type test
    // agrees; a numeric string is refused.
    EXPECT_EQ(Read<LayerMask>("5").value, 5);
    EXPECT_EQ(Read<LayerMask>("LayerMask.New(6)").value, 6);
    SetGlobal("m", LayerMask(9));
    EXPECT_EQ(Eval("m.value"), "9");
    EXPECT_TRUE(Test<LayerMask>("3"));
    EXPECT_FALSE(Test<LayerMask>("'3'"));
}

TEST_F(StackTest, ArraysFromTablesStringsAndArrayObjects) {
    EXPECT_EQ(Read<std::vector<int>>("{1, 2, 3}"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Read<std::vector<std::string>>("{'a', 'b'}"), (std::vector<std::string>{"a", "b"}));
    // A script string supplies a byte array, zero byte included. Nil gives an empty array, but a
    // number is an error.
    EXPECT_EQ(Read<std::vector<uint8_t>>("'a\\0c'"), (std::vector<uint8_t>{'a', 0, 'c'}));
    EXPECT_TRUE(Read<std::vector<int>>("nil").empty());
    EXPECT_THROW(Read<std::vector<int>>("5"), LuaArgumentError);

    auto shared = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    SetGlobal("a", shared);
    // Array objects count from 0, unlike Lua tables: elements 0 and 2 of {1, 2, 3} are 1 and 3,
    // joined as "13".
    EXPECT_EQ(Eval("a[0] .. a[2]"), "13");
    EXPECT_EQ(Eval("a.Length"), "3");
    EXPECT_EQ(Eval("#a"), "3");
    EXPECT_EQ(lua_test::FirstLine(Eval("a[3]")), "array index 3 is out of range");
    // A fractional index is refused, not truncated to 0, although the number conversions elsewhere
    // truncate.
    EXPECT_EQ(lua_test::FirstLine(Eval("a[0.5]")), "array index 0.5 is out of range");
    state_.DoString("a[1] = 9");
    EXPECT_EQ((*shared)[1], 9);  // the host array itself, not a copy
    // The value is argument 3 because __newindex receives the array, the key and then the value.
    EXPECT_EQ(lua_test::FirstLine(Eval("(function() a[1] = 'x' end)()")),
              "test:1: bad argument #3 to '__newindex' (number expected, got string)");
    EXPECT_EQ(Read<std::vector<int>>("a"), (std::vector<int>{1, 9, 3}));
    // Comparing shared pointers compares addresses, so this requires the very same vector, while
    // the vector read above it yields the elements.
    EXPECT_EQ(Read<std::shared_ptr<std::vector<int>>>("a"), shared);
    EXPECT_TRUE(Test<std::vector<int>>("a"));
    // The element type must match: an int array is not taken for a float array even though each
    // element could be converted.
    EXPECT_FALSE(Test<std::vector<float>>("a"));
}

TEST_F(StackTest, EnumObjectsAreOnePerValue) {
    SetGlobal("e1", Mode::Auto);
    SetGlobal("e2", Mode::Auto);
    // rawequal bypasses metamethods, so this proves that both globals hold one object and not two
    // that compare equal. Scripts can therefore use enum values as table keys.
    EXPECT_EQ(Eval("rawequal(e1, e2)"), "true");
    EXPECT_EQ(Eval("rawequal(e1, Mode.Auto)"), "true");
    EXPECT_EQ(Read<Mode>("Mode.On"), Mode::On);
    // IntToEnum is the explicit way from a number to an enum object; a bare number is refused by
    // both Check and Test.
    EXPECT_EQ(Read<Mode>("Mode.IntToEnum(7)"), static_cast<Mode>(7));
    EXPECT_THROW(Read<Mode>("1"), LuaArgumentError);
    EXPECT_TRUE(Test<Mode>("Mode.Off"));
    EXPECT_FALSE(Test<Mode>("0"));
}

// A second base in front of Widget puts the Widget part at a non-zero offset.
struct Extra {
    // The virtual destructor makes Extra polymorphic. Without it, common ABIs could place a
    // polymorphic Widget at offset zero in Mixed despite the order of the bases.
    virtual ~Extra() = default;
    double payload[3] = {1, 2, 3};
};
class Mixed : public Extra, public Widget {
public:
    Mixed() : Widget("mixed") {}
};

TEST_F(StackTest, HostObjectsPassTheClassOrDerivedTest) {
    state_.BeginModule(nullptr);
    // Mixed names Widget as its base, which SetUp has already registered, and the module is opened
    // a second time to add it.
    bind::Class<Mixed, Widget>(state_, "Mixed").ToString().End();
    state_.EndModule();

    auto gadget = std::make_shared<Gadget>();
    auto widget = std::make_shared<Widget>();
    auto mixed = std::make_shared<Mixed>();
    SetGlobal("gadget", gadget);
    SetGlobal("widget", widget);
    // Pushed through its base: the userdata is of the run-time class.
    SetGlobal("mixed", std::shared_ptr<Widget>(mixed));

    EXPECT_EQ(Eval("tostring(mixed)"), "mixed (Mixed)");
    // The static_cast shifts the address to the Widget part, so this expects a different address
    // from the Mixed* read that follows. Returning the stored pointer unadjusted would fail one of
    // the two.
    EXPECT_EQ(Read<Widget*>("mixed"), static_cast<Widget*>(mixed.get()));
    EXPECT_EQ(Read<Mixed*>("mixed"), mixed.get());
    EXPECT_EQ(Read<Widget*>("gadget"), static_cast<Widget*>(gadget.get()));
    EXPECT_EQ(Read<Object*>("mixed"), static_cast<Object*>(mixed.get()));
    // Nil passes the type test for a pointer and reads as nullptr. A Widget is not accepted as a
    // Gadget, though the reverse works because Gadget derives from it.
    EXPECT_TRUE(Test<Widget*>("nil"));
    EXPECT_FALSE(Test<Gadget*>("widget"));
    EXPECT_THROW(Read<Gadget*>("widget"), LuaArgumentError);
    EXPECT_EQ(Read<Gadget*>("nil"), nullptr);
    EXPECT_EQ(Read<Handle<Gadget>>("gadget").raw(), gadget.get());
    // The userdata shares the ownership.
    EXPECT_EQ(Read<std::shared_ptr<Gadget>>("gadget"), gadget);
    EXPECT_EQ(Eval("mixed:Describe()"), "widget mixed");

    // The shared pointer still owns the memory, yet a destroyed object is pushed as nil, so
    // scripts see it as gone.
    gadget->Destroy();
    SetGlobal("late", gadget);
    EXPECT_EQ(Eval("late"), "nil");
}

TEST_F(StackTest, ObjectsOfAnUnregisteredClassGetItsTableOnceItRegisters) {
    struct Later : Object {
        int Value() const { return 7; }
    };
    // The push comes before the class is registered on purpose. Indexing the object then yields
    // nil instead of an error, and the same userdata gains the method later without being pushed
    // again.
    SetGlobal("later", std::make_shared<Later>());
    EXPECT_EQ(Eval("later.Value"), "nil");
    EXPECT_EQ(state_.GetMetaReference(BoundTypeOf<Later>()), -1);  // only a placeholder so far
    state_.BeginModule(nullptr);
    bind::Class<Later>(state_, "Later").Function<bind::Fn<&Later::Value>>("Value").End();
    state_.EndModule();
    EXPECT_EQ(Eval("later:Value()"), "7");
    EXPECT_EQ(Eval("getmetatable(later) == Later"), "true");
    EXPECT_GT(state_.GetMetaReference(BoundTypeOf<Later>()), 0);
}

// An object of an unbound subclass reached through its bound base is an object of the base,
// even when another object of the subclass made a placeholder table for it.
struct Unbound : Widget {
    Unbound() : Widget("unbound") {}
};

TEST_F(StackTest, AnUnboundSubclassIsPushedAsItsBoundBase) {
    // This push must come first: it creates the placeholder table for Unbound that the next push,
    // made through the base pointer, has to pass over in favour of Widget.
    SetGlobal("placeholder", std::make_shared<Unbound>());
    SetGlobal("through", std::shared_ptr<Widget>(std::make_shared<Unbound>()));
    EXPECT_EQ(Eval("through:Describe()"), "widget unbound");
    EXPECT_EQ(Eval("getmetatable(through) == Widget"), "true");
}

TEST_F(StackTest, CallbackSlotsAreConsultedByTestReadAndPush) {
    int tests = 0;
    // The slots are static and outlive the test, and this lambda refers to the local counter. It
    // has to be cleared before the test returns, or later tests would call into a dead frame.
    LuaCallbackSlots<Notify>::test = [&tests](lua_State*, int) {
        ++tests;
        return false;
    };
    auto gadget = std::make_shared<Gadget>();
    SetGlobal("g", gadget);
    // The slot refuses even nil, so overload choice moves on to the function overload.
    EXPECT_EQ(Eval("g:Listen(nil)"), "function:none");
    EXPECT_EQ(tests, 1);
    LuaCallbackSlots<Notify>::test = nullptr;

    LuaCallbackSlots<Notify>::push = [](lua_State* L, const Notify&) {
        lua_pushliteral(L, "pushed");
    };
    SetGlobal("cb", Notify(Notify::FromFunctor([](int) {})));
    EXPECT_EQ(Eval("cb"), "pushed");
    LuaCallbackSlots<Notify>::push = nullptr;

    // Without a creator a script function cannot become a callback.
    EXPECT_EQ(lua_test::FirstLine(Eval("g:Fire(function() end, 1)")),
              "no creator is registered for the callback type engine::fixture::Notify");
    // The runtime's own callback objects: an empty callback is nil, another one a callback
    // object that the type test takes.
    SetGlobal("cb", Notify());
    EXPECT_EQ(Eval("cb"), "nil");
    SetGlobal("cb", Notify(Notify::FromFunctor([](int) {})));
    EXPECT_TRUE(Test<Notify>("cb"));
    // The test goes by the callback type itself: a Notify is not taken for Callback<void(int)>. A
    // plain script function is not a callback object either.
    EXPECT_FALSE(Test<Callback<void(int)>>("cb"));
    EXPECT_FALSE(Test<Notify>("function() end"));
    EXPECT_EQ(Read<Notify>("cb").size(), 1u);
}

}  // namespace
}  // namespace engine
