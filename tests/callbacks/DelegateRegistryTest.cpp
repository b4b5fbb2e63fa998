// The creator registry: registration passes, conversion by run-time type, the adapter cache and
// removal of script callbacks from combined callbacks.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>

#include "host/callbacks/CallbackConstructors.h"
#include "tests/callbacks/CallbackFixture.h"

using namespace callbacks;

namespace {

// Has the same parameter list as System_Action_int but a row number beyond the 155 listed ones, so
// a refusal can only come from the type itself being unregistered.
struct Unlisted : RowCallback<Unlisted, 999, void(int)> {
    using RowCallback::RowCallback;
};

class DelegateRegistryTest : public CallbackFixture {};

TEST_F(DelegateRegistryTest, RegistrationHoldsEveryRowOnceAndRefusesDuplicates) {
    EXPECT_EQ(DelegateFactoryBase::dict.size(), 155u);
    // 620 is 4 times 155, the number of rows. Running Init again must leave the row count the
    // same, unlike a bare Register, which fails on a type that is already present.
    EXPECT_EQ(DelegateFactory::registeredCallables(), 620u);
    DelegateFactory::Init();
    EXPECT_EQ(DelegateFactoryBase::dict.size(), 155u);

    try {
        DelegateFactory::Register();
        FAIL() << "a second registration without emptying must fail";
    } catch (const engine::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find(engine::CallbackTypeOf<System_Action>().name),
                  std::string::npos)
            << error.what();
    }
    // Init also works after the failed Register and brings the registry back to the full set for
    // the checks below.
    DelegateFactory::Init();
    EXPECT_EQ(DelegateFactoryBase::dict.size(), 155u);

    std::map<Owner, int> owners;
    for (size_t i = 0; i < kCallbackRows.size(); ++i) {
        // Row numbers start at 1 while the array starts at 0, so kCallbackRows[93] below is row
        // 94. The four owner counts add up to the whole: 14 + 34 + 69 + 38 = 155.
        EXPECT_EQ(kCallbackRows[i].row, static_cast<int>(i) + 1);
        ++owners[kCallbackRows[i].owner];
    }
    EXPECT_EQ(owners[Owner::Own], 14);
    EXPECT_EQ(owners[Owner::Engine], 34);
    EXPECT_EQ(owners[Owner::Language], 69);
    EXPECT_EQ(owners[Owner::Package], 38);
    EXPECT_STREQ(kCallbackRows[93].scriptName, "Action_long_long_System_Action_bool");
    EXPECT_STREQ(kCallbackRows[78].flatName, "CameraMgr_ListenerCall");
}

// Covers the typed and the run-time form of the conversion and checks that a refusal leaves no
// trace in the adapter cache or on the function.
TEST_F(DelegateRegistryTest, UnlistedTypeFailsBeforeTheFunctionIsLookedAt) {
    Run("function f() end");
    auto f = Function("f");
    const size_t cached = DelegateFactoryBase::AdapterCacheSize(&state);
    const auto expectRefused = [](auto&& convert) {
        try {
            convert();
            ADD_FAILURE() << "an unlisted type must be refused";
        } catch (const engine::LuaException& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("Delegate ", 0), 0u) << text;
            EXPECT_NE(text.find(" not register"), std::string::npos) << text;
        }
    };
    // Even a null function is refused here. For a listed type it would give the do-nothing
    // callback, so the type lookup has to come before that fallback.
    expectRefused([] { DelegateFactoryBase::CreateDelegate<Unlisted>(nullptr); });
    expectRefused([&f] { DelegateFactoryBase::CreateDelegate<Unlisted>(f); });
    expectRefused([&f] { DelegateFactoryBase::CreateDelegate(typeid(Unlisted), f); });
    EXPECT_EQ(DelegateFactoryBase::AdapterCacheSize(&state), cached);
    // The local `f` is still the only holder, so no refused conversion kept the function.
    EXPECT_EQ(f->holders(), 1);
}

TEST_F(DelegateRegistryTest, ConversionByRunTimeTypeSharesTheTypedOnesAdapter) {
    Run("function f() end");
    auto f = Function("f");
    const auto typed = DelegateFactoryBase::CreateDelegate<System_Action_int>(f);
    const std::any byType = DelegateFactoryBase::CreateDelegate(typeid(System_Action_int), f);
    // Asserted first because the any_cast below throws std::bad_any_cast when the type differs.
    ASSERT_EQ(byType.type(), typeid(System_Action_int));
    EXPECT_TRUE(std::any_cast<const System_Action_int&>(byType) == typed);
    const std::any none = DelegateFactoryBase::CreateDelegate(typeid(System_Action_int), nullptr);
    EXPECT_TRUE(std::any_cast<const System_Action_int&>(none) ==
                DelegateFactoryBase::CreateDelegate<System_Action_int>(nullptr));
}

TEST_F(DelegateRegistryTest, MissingOrReleasedFunctionGivesTheSharedDoNothingCallback) {
    Run("function f(x) end");
    auto f = Function("f");
    // After Dispose the pointer `f` is still non-null but its function is gone; the conversion
    // must treat this like a null pointer.
    f->Dispose();
    ASSERT_FALSE(f->present());
    const size_t cached = DelegateFactoryBase::AdapterCacheSize(&state);
    const auto a = DelegateFactoryBase::CreateDelegate<System_Action_int>(f);
    const auto b = DelegateFactoryBase::CreateDelegate<System_Action_int>(nullptr, nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.entry(0).target, b.entry(0).target);
    // The do-nothing callback is not added to the adapter cache of the state, so repeated
    // conversions of missing functions do not make it grow.
    EXPECT_EQ(DelegateFactoryBase::AdapterCacheSize(&state), cached);
    // The do-nothing callback is shared per type, not across types.
    EXPECT_FALSE(a == DelegateFactoryBase::CreateDelegate<engine_Events_EventAction_int>(nullptr));
    EXPECT_NO_THROW(a(5));
}

// The adapter is found by function, callback type and self table together; a difference in any one
// of them gives a separate adapter.
TEST_F(DelegateRegistryTest, SameFunctionSharesOneAdapterPerTypeAndSelfTable) {
    Run("function f(x) end s1 = {} s2 = {}");
    auto f = Function("f");
    const auto one = DelegateFactoryBase::CreateDelegate<System_Action_int>(f);
    const auto two = DelegateFactoryBase::CreateDelegate<System_Action_int>(f);
    EXPECT_TRUE(one == two);
    // Another type with the same parameter list gets its own adapter.
    const auto other = DelegateFactoryBase::CreateDelegate<engine_Events_EventAction_int>(f);
    EXPECT_NE(other.entry(0).target, one.entry(0).target);
    // A different parameter list succeeds too: the cache is keyed by type.
    EXPECT_NO_THROW(DelegateFactoryBase::CreateDelegate<System_Action_string>(f));

    const auto withS1 = DelegateFactoryBase::CreateDelegate<System_Action_int>(f, Table("s1"));
    const auto withS2 = DelegateFactoryBase::CreateDelegate<System_Action_int>(f, Table("s2"));
    const auto withNone = DelegateFactoryBase::CreateDelegate<System_Action_int>(f, nullptr);
    EXPECT_NE(withS1.entry(0).target, withS2.entry(0).target);
    EXPECT_NE(withS1.entry(0).target, withNone.entry(0).target);
    // Passing a null self table is not the same as passing none: the first still hands the script
    // a leading nil, as the constructor does for an explicit nil, so the two need separate
    // adapters.
    EXPECT_NE(withNone.entry(0).target, one.entry(0).target);
}

TEST_F(DelegateRegistryTest, RemovalTakesOutOneMatchingEntry) {
    Run("log = {} function f(x) log[#log + 1] = 'f' .. x end "
        "function g(x) log[#log + 1] = 'g' .. x end");
    auto f = Function("f");
    auto g = Function("g");
    using T = System_Action_int;
    const T fromF = DelegateFactoryBase::CreateDelegate<T>(f);
    const T againF = DelegateFactoryBase::CreateDelegate<T>(f);
    const T fromG = DelegateFactoryBase::CreateDelegate<T>(g);

    // Either of two equal callbacks removes the other's entry.
    T combined = fromF + fromG;
    // `againF` is a separate callback object, but it shares the adapter of `fromF` and so matches
    // its entry. Only g remains, and the call logs g1.
    combined = DelegateFactoryBase::RemoveDelegate(combined, againF);
    ASSERT_EQ(combined.size(), 1u);
    combined(1);

    // By function: the first entry running it.
    combined = fromG + fromF;
    // The function itself is enough to find the entry; f is second here and g is left again,
    // logging g2.
    combined = DelegateFactoryBase::RemoveDelegate(combined, f);
    ASSERT_EQ(combined.size(), 1u);
    combined(2);
    Run("assert(table.concat(log, ',') == 'g1,g2', table.concat(log, ','))");

    // A plain callback without an adapter is removed as such.
    int plainRuns = 0;
    // Built from a host functor, so there is no script function or adapter to compare; the entry
    // is matched as it stands.
    const T plain(T::Base::FromFunctor([&plainRuns](int) { ++plainRuns; }));
    combined = fromF + plain;
    combined = DelegateFactoryBase::RemoveDelegate(combined, plain);
    EXPECT_EQ(combined.size(), 1u);
    EXPECT_EQ(combined.entry(0).target, fromF.entry(0).target);

    // Of two duplicates the last goes first; the only entry leaves none.
    combined = fromF + fromG + fromF;
    // From f, g, f the third entry goes and f, g is left, which the two target checks confirm.
    // Removing the first one would have left g, f and changed the call order.
    combined = DelegateFactoryBase::RemoveDelegate(combined, againF);
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_EQ(combined.entry(0).target, fromF.entry(0).target);
    EXPECT_EQ(combined.entry(1).target, fromG.entry(0).target);
    EXPECT_TRUE(DelegateFactoryBase::RemoveDelegate(fromF, againF).empty());

    // Nothing matching leaves obj unchanged.
    EXPECT_TRUE(DelegateFactoryBase::RemoveDelegate(fromG, f) == fromG);
}

TEST_F(DelegateRegistryTest, SharedAdapterKeepsTheFunctionUntilTheLastCallbackGoes) {
    Run("runs = 0 function f(x) runs = runs + 1 end");
    auto f = Function("f");
    // The registry slot is noted while `f` still exists, since it is the only way to look the
    // function up after the handle is gone.
    const int number = f->reference();
    using T = System_Action_int;
    auto first = std::make_unique<T>(DelegateFactoryBase::CreateDelegate<T>(f));
    auto second = std::make_unique<T>(DelegateFactoryBase::CreateDelegate<T>(f));
    // With the host handle and the script global both dropped, the adapter shared by `first` and
    // `second` is what keeps the function alive.
    f.reset();
    Run("f = nil");

    *first = DelegateFactoryBase::RemoveDelegate(*first, *second);
    EXPECT_TRUE(first->empty());
    first.reset();
    // Flushing here must not free the function, because `second` still holds the adapter; the call
    // that follows proves it still runs.
    state.FlushDelayedReleases();
    (*second)(1);
    Run("assert(runs == 1)");

    *second = DelegateFactoryBase::RemoveDelegate(*second, *second);
    second.reset();
    EXPECT_FALSE(Freed(number));  // valid until the looper step ends
    state.FlushDelayedReleases();
    EXPECT_TRUE(Freed(number));
}

}  // namespace
