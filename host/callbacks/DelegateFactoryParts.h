// Private to host/binding: the code made per row of the callback type list, compiled once per
// part of the list (DelegateFactoryRowsA.cpp to ...D.cpp) to keep each translation unit small.
// A part defines its rows' factory operations, checks, pushes and callback constructors, runs
// its rows of each registration pass, and lists its rows' conversions and removals by run-time
// type.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "host/callbacks/CallbackConstructors.h"
#include "host/callbacks/DelegateFactory.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaBoundary.h"

namespace delegate_parts {

using Func = DelegateFactoryBase::FunctionRef;
using Table = DelegateFactoryBase::TableRef;

// Callables written by the current registration.
size_t& CallablesWritten();

// Pass 1: the registry entry of T.
template <class T, auto Operation>
void AddToRegistry() {
    // Read once, when the pass runs, and copied into the stored callable as a plain pointer: the
    // factory must be set before registration and must outlive the entry, and setting another one
    // later does not reach entries already made.
    DelegateFactory* target = DelegateFactory::factory;
    // emplace leaves an entry that is already there untouched and reports it through added.
    auto [where, added] = DelegateFactoryBase::dict.emplace(
        std::type_index(typeid(T)),
        DelegateFactoryBase::DelegateCreate(
            [target](const Func& f, const Table& s, bool flag) -> std::any {
                // Operation is a pointer to a DelegateFactory member, so std::invoke takes target
                // as its object. The T it returns is wrapped in the std::any, and a reader must
                // cast back to exactly T.
                return std::invoke(Operation, target, f, s, flag);
            }));
    (void)where;
    // A repeated type stops the pass here, before the count goes up; the rows added earlier stay
    // in dict.
    if (!added) {
        throw engine::ArgumentError("An item with the same key has already been added. Key: " +
                                    engine::CallbackTypeOf<T>().name);
    }
    ++CallablesWritten();
}

// Pass 2: the per-type creator, with the reuse rule in front of the factory operation.
template <class T, auto Operation>
void SetCreator() {
    DelegateFactory* target = DelegateFactory::factory;
    // A plain assignment: running this pass again replaces the creator without an error, where
    // pass 1 would throw, and counts it once more.
    engine::LuaCallbackSlots<T>::creator = [target](const Func& f, const Table& s, bool flag) {
        // The factory operation is handed over as a callable, so Convert decides whether it runs
        // at all.
        auto make = [target](const Func& f2, const Table& s2, bool flag2) {
            return std::invoke(Operation, target, f2, s2, flag2);
        };
        return DelegateFactoryBase::Convert<T>(make, f, s, flag);
    };
    ++CallablesWritten();
}

// Pass 3: the test slot of T, which answers whether the value at a stack position fits the
// callback type.
template <class T, auto Check>
void SetCheck() {
    DelegateFactory* target = DelegateFactory::factory;
    engine::LuaCallbackSlots<T>::test = [target](lua_State* L, int pos) {
        return std::invoke(Check, target, L, pos);
    };
    ++CallablesWritten();
}

// Pass 4: the push slot of T. The callback goes through by reference, so this layer makes no copy
// of it.
template <class T, auto Push>
void SetPush() {
    DelegateFactory* target = DelegateFactory::factory;
    engine::LuaCallbackSlots<T>::push = [target](lua_State* L, const T& o) {
        std::invoke(Push, target, L, o);
    };
    ++CallablesWritten();
}

// A row's conversion and removals with the callbacks held in an any.
struct RowOps {
    // Plain function pointers: the row's type is fixed inside each function, so an entry carries
    // no state and does not depend on the factory object.
    std::any (*create)(const Func& func, const Table& self, bool withSelf);
    // Both arguments must hold exactly the row's callback type; an empty any or one of another
    // type throws std::bad_any_cast.
    std::any (*remove)(const std::any& obj, const std::any& dg);
    // Only obj is cast here, because a script function has the same type for every row.
    std::any (*removeFunction)(const std::any& obj, const Func& func);
};
using RuntimeRows = std::unordered_map<std::type_index, RowOps>;

// Builds the entry from lambdas without captures, since only those convert to the function
// pointers of RowOps.
template <class T>
RowOps OpsFor() {
    // withSelf, not the content of self, picks the overload. The run-time CreateDelegate without a
    // table passes (func, nullptr, false), and self is then ignored.
    return {[](const Func& func, const Table& self, bool withSelf) -> std::any {
                return withSelf ? DelegateFactoryBase::CreateDelegate<T>(func, self)
                                : DelegateFactoryBase::CreateDelegate<T>(func);
            },
            [](const std::any& obj, const std::any& dg) -> std::any {
                // The casts are to references, so neither callback is copied on its way into
                // RemoveDelegate.
                return DelegateFactoryBase::RemoveDelegate(std::any_cast<const T&>(obj),
                                                           std::any_cast<const T&>(dg));
            },
            [](const std::any& obj, const Func& func) -> std::any {
                return DelegateFactoryBase::RemoveFunction(std::any_cast<const T&>(obj), func);
            }};
}

// One function per part for each of the two jobs.
void RunPassA(int pass);
// Each call registers one kind of callable for the part's rows: 1 registry, 2 creators, 3 checks,
// 4 pushes. Another number does nothing.
void RunPassB(int pass);
void RunPassC(int pass);
void RunPassD(int pass);
// Adds to the map it is given, so the four parts fill one table. A type already present keeps its
// first entry without an error, unlike in pass 1.
void AddRuntimeRowsA(RuntimeRows& rows);
void AddRuntimeRowsB(RuntimeRows& rows);
void AddRuntimeRowsC(RuntimeRows& rows);
void AddRuntimeRowsD(RuntimeRows& rows);

}  // namespace delegate_parts

// Expands outside delegate_parts, hence the qualified Func and Table. Flat names both the callback
// type and the factory member; the parameters not used here are present because the list gives
// every row macro the same arguments.
#define GAMEHOST_PART_OPS(row, owner, table, name, Flat, R, ...)                                \
    callbacks::Flat DelegateFactory::Flat(const delegate_parts::Func& func,                     \
                                          const delegate_parts::Table& self, bool flag) const { \
        return Make<callbacks::Flat>(func, self, flag);                                         \
    }                                                                                           \
    bool DelegateFactory::Check_##Flat(lua_State* L, int pos) const {                           \
        return Check<callbacks::Flat>(L, pos);                                                  \
    }                                                                                           \
    void DelegateFactory::Push_##Flat(lua_State* L, const callbacks::Flat& o) const {           \
        Push(L, o);                                                                             \
    }
// Defines a function with the signature Lua expects of a C function; the constructor body is a
// template argument of the guard, so no run-time state is needed.
#define GAMEHOST_PART_CTOR(row, owner, table, name, Flat, R, ...)                                 \
    int CallbackConstructors::Flat(lua_State* L) {                                                \
        return engine::LuaGuard<&engine::bind::detail::CallbackConstructorBody<callbacks::Flat>>( \
            L);                                                                                   \
    }
// The pass macros expand inside delegate_parts, which is why they can name the helper templates
// unqualified.
#define GAMEHOST_PART_PASS_1(row, owner, table, name, Flat, R, ...) \
    AddToRegistry<callbacks::Flat, &DelegateFactory::Flat>();
// Binds the same factory member as pass 1, this time for the typed slot instead of the registry
// keyed by run-time type.
#define GAMEHOST_PART_PASS_2(row, owner, table, name, Flat, R, ...) \
    SetCreator<callbacks::Flat, &DelegateFactory::Flat>();
#define GAMEHOST_PART_PASS_3(row, owner, table, name, Flat, R, ...) \
    SetCheck<callbacks::Flat, &DelegateFactory::Check_##Flat>();
#define GAMEHOST_PART_PASS_4(row, owner, table, name, Flat, R, ...) \
    SetPush<callbacks::Flat, &DelegateFactory::Push_##Flat>();
// Relies on the enclosing function naming its map parameter rows.
#define GAMEHOST_PART_RUNTIME(row, owner, table, name, Flat, R, ...) \
    rows.emplace(std::type_index(typeid(callbacks::Flat)), OpsFor<callbacks::Flat>());

// The whole of one part: ROWS is its list, Part its letter.
#define GAMEHOST_DELEGATE_FACTORY_PART(ROWS, Part) \
    ROWS(GAMEHOST_PART_OPS)                        \
    ROWS(GAMEHOST_PART_CTOR)                       \
    namespace delegate_parts {                     \
    void RunPass##Part(int pass) {                 \
        switch (pass) {                            \
            case 1:                                \
                ROWS(GAMEHOST_PART_PASS_1) break;  \
            case 2:                                \
                ROWS(GAMEHOST_PART_PASS_2) break;  \
            case 3:                                \
                ROWS(GAMEHOST_PART_PASS_3) break;  \
            case 4:                                \
                ROWS(GAMEHOST_PART_PASS_4) break;  \
            default:                               \
                break;                             \
        }                                          \
    }                                              \
    void AddRuntimeRows##Part(RuntimeRows& rows) { \
        ROWS(GAMEHOST_PART_RUNTIME)                \
    }                                              \
    }
