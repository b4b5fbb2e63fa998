// The declarative binding layer driven from real scripts: one table of script expressions with
// their results or exact error texts, over the fixture classes of BindingFixture.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/BindingFixture.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

using fixture::Gadget;
using fixture::Mode;
using fixture::Notify;
using fixture::Widget;

// Binds the fixture classes (the subclass before its base), fills the callback type's creator
// slot by hand as the host's factory would, and gives the scripts g (speed 3), other and w.
class BindingTest : public ::testing::Test {
protected:
    // Runs before each test, so script-side changes such as a replaced method end with that test's
    // LuaState. Static C++ members like Gadget::motto outlive it and have to be restored by the
    // script that changes them.
    void SetUp() override {
        state_ = std::make_unique<LuaState>();
        // The Register calls throw LuaException unless a module is open, so all four sit between
        // BeginModule and EndModule.
        state_->BeginModule(nullptr);
        fixture::GadgetWrap::Register(*state_);
        fixture::ModeWrap::Register(*state_);
        fixture::RecordWrap::Register(*state_);
        fixture::WidgetWrap::Register(*state_);
        state_->EndModule();

        // Without a creator there is nothing here to turn a script function into a Notify, which
        // Gadget.Notify(...) and g:Fire(function) both depend on.
        LuaCallbackSlots<Notify>::creator = [](const std::shared_ptr<LuaFunction>& function,
                                               const std::shared_ptr<LuaTable>& self,
                                               bool withSelf) {
            // The functor captures the shared pointers by value, so the Lua function and the self
            // table stay referenced for as long as the callback exists.
            return Notify(Notify::FromFunctor([function, self, withSelf](int value) {
                function->BeginPCall();
                // self goes on the stack ahead of the value, so a handler written as function(s,
                // v) receives the table as s and the number as v. Without a self table the value
                // is the first argument.
                if (withSelf) {
                    function->Push(self);
                }
                function->Push(value);
                function->PCall();
                function->EndPCall();
            }));
        };

        gadget_ = std::make_shared<Gadget>(3);
        // Both Gadget constructors use the name "gadget", so distinct names are set here to let
        // expected texts such as "label of g" and "target:other:true" tell the objects apart.
        gadget_->set_name("g");
        other_ = std::make_shared<Gadget>();
        other_->set_name("other");
        widget_ = std::make_shared<Widget>("w");
        SetGlobal("g", gadget_);
        SetGlobal("other", other_);
        SetGlobal("w", widget_);
    }

    void TearDown() override {
        // The state is closed while the fixture still owns the three objects, so collecting their
        // userdata cannot be what destroys them.
        state_.reset();
        // The slot is static and would otherwise carry this test's creator into whatever runs
        // next.
        LuaCallbackSlots<Notify>::creator = nullptr;
    }

    // Pushes through the same LuaStack conversion that bound calls use. lua_setglobal pops the
    // value, leaving the stack as it was. An object already marked destroyed is pushed as nil, so
    // set the global before calling Destroy.
    template <class T>
    void SetGlobal(const char* name, const std::shared_ptr<T>& object) {
        LuaStack<std::shared_ptr<T>>::Push(state_->L(), object);
        lua_setglobal(state_->L(), name);
    }

    std::unique_ptr<LuaState> state_;
    std::shared_ptr<Gadget> gadget_;
    std::shared_ptr<Gadget> other_;
    std::shared_ptr<Widget> widget_;
};

// One expression and its outcome. Rows run on a fresh fixture each, so g starts with speed 3 and
// its methods unpatched whatever other rows do.
struct Row {
    const char* script;    // an expression
    const char* expected;  // its tostring, or the first line of the error message
    // True when the script has to fail; expected is then compared with the error text instead of a
    // result.
    bool error;
};

// Argument errors carry the position of the calling script line ("test:1: "), as LuaJIT's own
// argument errors do.

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.script;
}

class BindingRows : public BindingTest, public ::testing::WithParamInterface<Row> {};

TEST_P(BindingRows, GivesItsResultOrErrorText) {
    const Row& row = GetParam();
    const lua_test::Outcome outcome = lua_test::Evaluate(state_->L(), row.script);
    // Both checks are EXPECT rather than ASSERT, so a row that fails in the wrong way still
    // reports the text it produced.
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    // Only the first line is compared because an error text can carry a stack traceback after it.
    EXPECT_EQ(lua_test::FirstLine(outcome.text), row.expected);
}

// The error for nil given as the receiver, as in Gadget.Scale(nil, 2), or as a host value type, as
// in g:LevelOf(nil).
constexpr const char* kMissingObject = "Object reference not set to an instance of an object.";

// The count that selects an overload includes the receiver: g:Set(other, true) has count 3 and
// g:Set() has count 1. Argument numbers in error texts leave the receiver out of a colon call, so
// the bad flag in g:Set('p', 1, true) is #2. Two booleans have a valid count but fit neither
// count-3 overload, which gives the general "invalid arguments" text.
INSTANTIATE_TEST_SUITE_P(
    Overloads, BindingRows,
    ::testing::Values(
        // Two overloads share the count 3; nil passes the first one's reference test.
        Row{"g:Set(other, true)", "target:other:true", false},
        Row{"g:Set(nil, true)", "target:nil:true", false},
        // The path overload with its default passed by the glue.
        Row{"g:Set('p', true)", "path:p:true:false", false},
        // Count 4 is owned by one overload: strict reads.
        Row{"g:Set('p', true, true)", "path:p:true:true", false},
        Row{"g:Set('p', 1, true)",
            "test:1: bad argument #2 to 'Set' (boolean expected, got number)", true},
        Row{"g:Set(true, true)", "invalid arguments to method: Gadget.Set", true},
        Row{"g:Set()", "invalid arguments to method: Gadget.Set", true},
        // A plain script function fails the callback type test and goes to the next overload.
        Row{"g:Listen(function() end)", "function", false},
        Row{"g:Listen(nil)", "callback:none", false},
        Row{"g:Listen(Gadget.Notify(function() end))", "callback", false}));

// With a single overload, arguments are converted where possible. Numbers truncate toward zero:
// with speed 3, 2.9 becomes 2 and gives 6, and -2.9 becomes -2 and gives -6, where flooring would
// give -9. Booleans are strict, so Toggle accepts neither 1 nor nil. Nil text depends on the
// parameter type: an optional stays empty ("no text"), while a plain string or string_view becomes
// empty ("[]" and length 0). A negative number read as uint64_t becomes 0.
INSTANTIATE_TEST_SUITE_P(
    SingleOverloads, BindingRows,
    ::testing::Values(
        Row{"g:Scale(2)", "6", false}, Row{"g:Scale('2')", "6", false},
        Row{"g:Scale(2.9)", "6", false}, Row{"g:Scale(-2.9)", "-6", false},
        Row{"g:Scale(2, 3)", "no overload for method takes '3' arguments", true},
        Row{"g:Scale()", "no overload for method takes '1' arguments", true},
        Row{"g:Scale({})", "test:1: bad argument #1 to 'Scale' (number expected, got table)", true},
        Row{"Gadget.Scale(nil, 2)", kMissingObject, true},
        Row{"Gadget.Scale(w, 2)",
            "test:1: bad argument #1 to 'Scale' (Gadget expected, got Widget)", true},
        Row{"g:Toggle(false)", "true", false},
        Row{"g:Toggle(1)", "test:1: bad argument #1 to 'Toggle' (boolean expected, got number)",
            true},
        Row{"g:Toggle(nil)", "test:1: bad argument #1 to 'Toggle' (boolean expected, got nil)",
            true},
        Row{"g:Greet(nil)", "no text", false}, Row{"g:Greet('x')", "hello x", false},
        Row{"g:Greet(5)", "hello 5", false},
        Row{"g:Greet(true)", "test:1: bad argument #1 to 'Greet' (string expected, got boolean)",
            true},
        Row{"g:Plain(nil)", "[]", false}, Row{"g:Explode('kaboom')", "kaboom", true},
        Row{"Gadget.Add(2, 3)", "5", false},
        Row{"Gadget.Add(2)", "no overload for method takes '1' arguments", true},
        Row{"g.Which()", "static", false}, Row{"g:Twice64(21)", "42LL", false},
        Row{"g:Echo64(-1)", "0ULL", false},
        Row{"g:Shift(Vector3.New(1, 2, 3))", "(2.00, 3.00, 4.00)", false},
        Row{"g:Sum({1, 2, 3})", "6", false},
        Row{"g:Sum({1, 'x'})",
            "test:1: bad argument #1 to 'Sum' (number[] expected, got table holding a string)",
            true},
        Row{"g:Bytes(3).Length", "3", false}, Row{"g:Measure('four')", "4", false},
        Row{"g:Measure(nil)", "0", false}));

// Several rows use a member, replace it and use it again within one expression, so a lookup cached
// by the first use has to notice the change. In the Scale row the patched call gives "patched" and
// the restored one 3 * 2 = 6, joined as "patched6". In the baseValue row the writes to g give 7
// and 8 while w keeps its own 5.
INSTANTIATE_TEST_SUITE_P(
    ValuesAndPatches, BindingRows,
    ::testing::Values(
        // A host value type is a boxed copy: changing the copy leaves the host's value alone.
        Row{"(function() local r = g.record r.level = 9 return g.record.level end)()", "1", false},
        Row{"(function() local r = Record.New() r.level = 4 return g:LevelOf(r) end)()", "4",
            false},
        Row{"g:CurrentRecord().tag", "record", false},
        Row{"rawequal(g:CurrentRecord(), g:CurrentRecord())", "false", false},
        Row{"g:LevelOf(nil)", kMissingObject, true},
        // Assigning a bound function on the class table replaces it for the objects too.
        Row{"(function() local old = Gadget.Scale Gadget.Scale = function() return 'patched' end "
            "local r = g:Scale(2) Gadget.Scale = old return r .. g:Scale(2) end)()",
            "patched6", false},
        Row{"(function() function Gadget:Extra() return 'extra ' .. self.speed end "
            "return g:Extra() end)()",
            "extra 3", false},
        Row{"(function() Gadget.Scale = 5 return g.Scale end)()", "5", false},
        // A userdata put in a member's place reads back as itself on every use (the lookup
        // cache takes any userdata it holds for an accessor, so it must not keep this one).
        Row{"(function() Gadget.Scale = w local a = g.Scale local b = g.Scale "
            "return tostring(rawequal(a, w) and rawequal(b, w)) end)()",
            "true", false},
        // A subclass's object that used an inherited member sees it replaced on the base, and
        // sees its own class's member once one is added; the base's other objects keep theirs.
        Row{"(function() local a = g:Describe() local old = Widget.Describe "
            "Widget.Describe = function() return 'patched' end local b = g:Describe() "
            "Widget.Describe = old return a .. '|' .. b .. '|' .. g:Describe() end)()",
            "widget g|patched|widget g", false},
        Row{"(function() local a = g:Describe() function Gadget:Describe() return 'own' end "
            "return a .. '|' .. g:Describe() .. '|' .. w:Describe() end)()",
            "widget g|own|widget w", false},
        Row{"(function() g.baseValue = 7 local a = g.baseValue g.baseValue = 8 "
            "return a .. '|' .. g.baseValue .. '|' .. w.baseValue end)()",
            "7|8|5", false}));

// IntToEnum accepts numbers without a named value: 7 keeps its number and prints as "7", while 1
// yields the very userdata of Mode.On. It truncates -2.7 to -2 and turns a table into 0 instead of
// failing. Fire takes a plain script function directly, unlike Listen, where such a function moves
// on to the next overload. In the first Fire row the return value and the global set by the
// handler are both 9, hence "9:9".
INSTANTIATE_TEST_SUITE_P(
    EnumsAndCallbacks, BindingRows,
    ::testing::Values(
        Row{"g:SetMode(Mode.On)", "1", false},
        Row{"g:SetMode(1)", "test:1: bad argument #1 to 'SetMode' (Mode expected, got number)",
            true},
        Row{"g:SetMode(Mode.IntToEnum(7))", "7", false},
        Row{"Mode.IntToEnum(7):ToInt()", "7", false},
        Row{"tostring(Mode.IntToEnum(7))", "7", false}, Row{"tostring(Mode.Auto)", "Auto", false},
        Row{"rawequal(Mode.IntToEnum(1), Mode.On)", "true", false},
        Row{"Mode.IntToEnum(-2.7):ToInt()", "-2", false},
        Row{"Mode.IntToEnum('2'):ToInt()", "2", false},
        Row{"Mode.IntToEnum({}):ToInt()", "0", false},
        Row{"g:GetMode() == Mode.Off", "true", false},
        Row{"(function() Mode.On = 5 end)()", "On is read-only", true},
        Row{"g:Fire(function(v) fired = v end, 9) .. ':' .. fired", "9:9", false},
        Row{"(function() local t = {} g:Fire(Gadget.Notify(function(s, v) s.hit = v end, t), 4) "
            "return t.hit end)()",
            "4", false},
        Row{"g:Fire(nil, 2)", "2", false},
        Row{"g:Fire(5, 2)",
            "test:1: bad argument #1 to 'Fire' (engine::fixture::Notify expected, got number)",
            true},
        Row{"Gadget.Notify(5)",
            "test:1: bad argument #1 to 'Notify' (function expected, got number)", true},
        Row{"Gadget.Notify()",
            "test:1: bad argument #1 to 'Notify' (function expected, got no value)", true},
        Row{"Gadget.Notify(function() end, 'x')",
            "test:1: bad argument #2 to 'Notify' (table expected, got string)", true}));

// A bad assigned value is reported as argument #3 of __newindex because that metamethod receives
// object, key and value. Reading an unknown name gives nil, but writing one is an error. The motto
// row puts "bound" back because the string is a static C++ member shared by later rows. The
// instances row asks for at least 2 because g and other are alive. Gadget.New('5') converts its
// argument, while two arguments match neither constructor.
INSTANTIATE_TEST_SUITE_P(
    Variables, BindingRows,
    ::testing::Values(
        Row{"Gadget.SPEED", "10", false}, Row{"g.SPEED", "10", false},
        Row{"Gadget.KIND", "fixture", false},
        Row{"(function() Gadget.SPEED = 1 end)()", "SPEED is read-only", true},
        Row{"g.speed", "3", false},
        Row{"(function() g.speed = 8 return g.speed end)()", "8", false},
        Row{"(function() g.speed = 'x' end)()",
            "test:1: bad argument #3 to '__newindex' (number expected, got string)", true},
        Row{"g.serial", "42", false},
        Row{"(function() g.serial = 1 end)()", "serial is read-only", true},
        Row{"(function() g.id = 1 end)()", "id is read-only", true},
        Row{"(function() g.nothing = 1 end)()", "Gadget has no field or property nothing", true},
        Row{"g.nothing", "nil", false},
        Row{"(function() g.count = 4 return g.count end)()", "4", false},
        Row{"g.label", "label of g", false}, Row{"Gadget.motto", "bound", false},
        Row{"(function() Gadget.motto = 'changed' local m = Gadget.motto Gadget.motto = 'bound' "
            "return m end)()",
            "changed", false},
        Row{"Gadget.instances >= 2", "true", false},
        // An instance variable read without an object (on the class table), or on another class.
        Row{"Gadget.speed", "attempt to index speed on a nil value", true},
        Row{"Gadget.__index(w, 'speed')", "cannot cast Widget to Gadget", true},
        // The base class was registered after the subclass.
        Row{"g.baseValue", "5", false}, Row{"g:Describe()", "widget g", false},
        Row{"getmetatable(Gadget) == Widget", "true", false},
        Row{"Gadget.New(4).speed", "4", false}, Row{"Gadget.New('5').speed", "5", false},
        Row{"Gadget.New().speed", "1", false},
        Row{"Gadget.New('x', 2)", "invalid arguments to ctor method: Gadget.New", true},
        Row{"Gadget.New({})", "test:1: bad argument #1 to 'New' (number expected, got table)",
            true},
        Row{"tostring(g)", "g (Gadget)", false}, Row{"rawequal(g, g:Self())", "true", false},
        Row{"rawequal(g:AsWidget(), g)", "true", false}, Row{"g == other", "false", false}));

TEST_F(BindingTest, OverloadFailureCarriesTheScriptTraceback) {
    const lua_test::Outcome outcome = lua_test::Evaluate(state_->L(), "g:Set(true, true)");
    ASSERT_FALSE(outcome.ok);
    // Searches the whole text, since the row tests cut everything after the first line and would
    // not notice a lost traceback.
    EXPECT_NE(outcome.text.find("\nstack traceback:"), std::string::npos) << outcome.text;
}

TEST_F(BindingTest, HostExceptionIsKeptAsTheLastHostFailure) {
    const lua_test::Outcome outcome = lua_test::Evaluate(state_->L(), "g:Explode('kept')");
    ASSERT_FALSE(outcome.ok);
    const LuaHostFailure& failure = LuaBoundary::lastFailure();
    EXPECT_EQ(failure.message, "kept");
    // Has to stop the test when there is no stored exception, because rethrowing a null
    // exception_ptr is undefined.
    ASSERT_TRUE(failure.error);
    // Rethrowing shows that the original C++ exception type survives its trip through Lua, not
    // just the message.
    EXPECT_THROW(std::rethrow_exception(failure.error), std::runtime_error);
    // The failed call must leave nothing behind on the Lua stack.
    EXPECT_EQ(lua_gettop(state_->L()), 0);
}

TEST_F(BindingTest, DestroyedEngineObjectsKeepTheirFieldsAndReadAsMissing) {
    // A second destroyed object, needed to show that two different destroyed objects compare
    // equal.
    auto second = std::make_shared<Gadget>(2);
    SetGlobal("d2", second);
    // Both globals are set before Destroy, since a destroyed object would be pushed as nil and the
    // scripts would have no userdata to test.
    SetGlobal("d", gadget_);
    gadget_->Destroy();
    second->Destroy();
    struct Case {
        const char* script;
        const char* expected;
        bool error;
    };
    // The shared pointers keep the C++ objects in memory, so members that don't check for
    // destruction still work: speed, count and Describe. label checks and throws, which becomes
    // the nil-index text. Self returns the object anew, and a destroyed object is pushed as nil.
    // Equality treats destroyed objects as null, so d equals d2 but not the live other.
    const Case cases[] = {
        {"d.speed", "3", false},
        {"d.label", "attempt to index label on a nil value", true},
        {"(function() d.count = 1 return d.count end)()", "1", false},
        {"d:Self()", "nil", false},
        {"d == d2", "true", false},
        {"d == other", "false", false},
        {"tostring(d)", "null", false},
        {"d:Describe()", "widget g", false},
    };
    for (const Case& c : cases) {
        const lua_test::Outcome outcome = lua_test::Evaluate(state_->L(), c.script);
        EXPECT_EQ(outcome.ok, !c.error) << c.script << ": " << outcome.text;
        EXPECT_EQ(lua_test::FirstLine(outcome.text), c.expected) << c.script;
    }
    // A destroyed object handed back from the host is nil.
    LuaStack<std::shared_ptr<Gadget>>::Push(state_->L(), gadget_);
    EXPECT_TRUE(lua_isnil(state_->L(), -1));
    lua_pop(state_->L(), 1);
}

TEST_F(BindingTest, PropertySetterFailingOnADestroyedObjectGivesTheNilIndexText) {
    // Only the setter checks for destruction here, so the test covers the write path separately
    // from the failing getter of Gadget::label.
    struct Fragile : Object {
        void set_value(int) {
            if (IsDestroyed())
                throw InvalidOperationError("gone");
        }
        int value() const { return 0; }
        void Destroy() { MarkDestroyed(); }
    };
    // SetUp closed its module, so binding another class needs a new one.
    state_->BeginModule(nullptr);
    bind::Class<Fragile>(*state_, "Fragile")
        .Property<&Fragile::value, &Fragile::set_value>("value")
        .End();
    state_->EndModule();
    auto fragile = std::make_shared<Fragile>();
    SetGlobal("f", fragile);
    // The same assignment succeeds on the live object, so the later failure can only come from
    // Destroy.
    EXPECT_TRUE(lua_test::Evaluate(state_->L(), "(function() f.value = 1 end)()").ok);
    fragile->Destroy();
    const lua_test::Outcome outcome =
        lua_test::Evaluate(state_->L(), "(function() f.value = 1 end)()");
    EXPECT_FALSE(outcome.ok);
    // Compares the whole text, so neither the setter's "gone" nor a script position or traceback
    // may appear.
    EXPECT_EQ(outcome.text, "attempt to index value on a nil value");
}

TEST_F(BindingTest, TheSameObjectKeepsOneUserdataAndIsReleasedAtCollection) {
    auto object = std::make_shared<Gadget>();
    // Taken before the object reaches Lua, to measure only the references Lua adds.
    const long before = object.use_count();
    SetGlobal("x", object);
    SetGlobal("y", object);
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "rawequal(x, y)").text, "true");
    // Two globals add one reference, not two: both hold the same userdata, which owns a single
    // shared pointer.
    EXPECT_EQ(object.use_count(), before + 1);
    // Lua finalizes an unreachable userdata in one full collection and frees its memory in a later
    // one, so two are run.
    state_->DoString("x = nil y = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(object.use_count(), before);
}

TEST_F(BindingTest, RegistrationIsRefusedWithoutAnOpenModule) {
    // SetUp has already called EndModule, so no module is open at this point.
    EXPECT_THROW(fixture::WidgetWrap::Register(*state_), LuaException);
    EXPECT_THROW(state_->RegFunction("f", nullptr), LuaException);
}

// Objects of a class whose base registers late, after the objects looked names up: what was not
// found then is found once the base and a class between them register.
struct LateRoot : std::enable_shared_from_this<LateRoot> {
    virtual ~LateRoot() = default;
    int Level() const { return 1; }
};
// Level hides the base's method and is not virtual. Which number a script gets therefore depends
// on which binding the lookup finds: a LateLeaf answers 1 through LateRoot's binding and 2 through
// LateMiddle's.
struct LateMiddle : LateRoot {
    int Level() const { return 2; }
};
struct LateLeaf : LateMiddle {};

TEST_F(BindingTest, InheritedNamesFollowLateRegistrations) {
    state_->BeginModule(nullptr);
    // Names LateMiddle as the base while that class is still unregistered, leaving the chain above
    // LateLeaf open.
    bind::Class<LateLeaf, LateMiddle>(*state_, "LateLeaf").End();
    state_->EndModule();
    SetGlobal("leaf", std::make_shared<LateLeaf>());
    // This lookup matters beyond its result: it gives the object a miss for Level, which the later
    // registrations have to overcome.
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "leaf.Level").text, "nil");

    state_->BeginModule(nullptr);
    bind::Class<LateRoot>(*state_, "LateRoot").Function<bind::Fn<&LateRoot::Level>>("Level").End();
    state_->EndModule();
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "leaf.Level").text, "nil");  // not linked yet

    state_->BeginModule(nullptr);
    // Registering LateMiddle without members is enough to join LateLeaf to LateRoot, so the same
    // object now finds Level and gets 1.
    bind::Class<LateMiddle, LateRoot>(*state_, "LateMiddle").End();
    state_->EndModule();
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "leaf:Level()").text, "1");

    state_->BeginModule(nullptr);
    // Registers LateMiddle a second time, now with its own Level. The nearer binding has to win
    // over the LateRoot one the object has just used, changing the answer from 1 to 2.
    bind::Class<LateMiddle, LateRoot>(*state_, "LateMiddle")
        .Function<bind::Fn<&LateMiddle::Level>>("Level")
        .End();
    state_->EndModule();
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "leaf:Level()").text, "2");
}

// A class published as its base: its objects use the base's table, read back as themselves,
// and an object of the base alone is refused where the class is asked for, by the class's name.
struct AsBaseRoot : std::enable_shared_from_this<AsBaseRoot> {
    int Level() const { return 7; }
};
struct AsBaseOwn : AsBaseRoot {};
struct AsBaseTaker {
    // Adds 1 so that a result of 8 proves the call went through Take, since Level alone gives 7. A
    // null pointer gives 0.
    static int Take(std::shared_ptr<AsBaseOwn> own) { return own ? own->Level() + 1 : 0; }
};

TEST_F(BindingTest, AClassPublishedAsItsBaseUsesTheBaseTableAndReadsBackAsItself) {
    state_->BeginModule(nullptr);
    bind::Class<AsBaseRoot>(*state_, "AsBaseRoot")
        .Function<bind::Fn<&AsBaseRoot::Level>>("Level")
        .End();
    bind::Class<AsBaseTaker>(*state_, "AsBaseTaker")
        .Function<bind::Fn<&AsBaseTaker::Take>>("Take")
        .End();
    state_->EndModule();
    // Runs after EndModule, since this call needs no open module. The name given here is the one
    // error texts use for AsBaseOwn, which has no class table of its own.
    bind::PublishAsBase<AsBaseOwn, AsBaseRoot>("AsBaseTaker.Own");
    SetGlobal("own", std::make_shared<AsBaseOwn>());
    SetGlobal("root", std::make_shared<AsBaseRoot>());
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "own:Level()").text, "7");
    // The class table itself serves as the metatable of the objects, so it can be compared with
    // the global AsBaseRoot.
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "getmetatable(own) == AsBaseRoot").text, "true");
    EXPECT_EQ(lua_test::Evaluate(state_->L(), "AsBaseTaker.Take(own)").text, "8");
    // own and root share one metatable, so the argument check has to look at the object's class
    // and not just its table; otherwise root would pass as an AsBaseOwn.
    const auto refused = lua_test::Evaluate(state_->L(), "AsBaseTaker.Take(root)");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find("AsBaseTaker.Own"), std::string::npos) << refused.text;
}

// Bound classes and enums both have a positive metatable reference. A type that was not registered
// reports -1, which callers can tell apart from a real reference.
TEST_F(BindingTest, MetatableReferencePerBoundType) {
    EXPECT_GT(state_->GetMetaReference(BoundTypeOf<Gadget>()), 0);
    EXPECT_GT(state_->GetMetaReference(BoundTypeOf<Mode>()), 0);
    struct Unbound {};
    EXPECT_EQ(state_->GetMetaReference(BoundTypeOf<Unbound>()), -1);
}

}  // namespace
}  // namespace engine
