/*
 * Connects every callback type of the row list to Lua: how a Lua function becomes a callback, how
 * a stack value is checked, and how a callback is pushed back. Register expands the list four
 * times, filling first the shared registry and then the creator, test and push slots of each type.
 * The same list also generates the constructor functions and the row information table. PushAny,
 * at the end, is separate from the rows and pushes a type-erased value by its exact stored type.
 */
#include "host/binding/DelegateFactory.h"

#include <functional>
#include <string>
#include <typeindex>

#include "host/binding/CallbackConstructors.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaBoundary.h"

namespace {

// Goes back to zero at the start of each Register and rises by one per stored callable, so after a
// run that throws it holds just the entries written before the failure.
size_t callablesWritten = 0;

using Func = DelegateFactoryBase::FunctionRef;
using Table = DelegateFactoryBase::TableRef;

// Pass 1: the registry entry of T.
template <class T, auto Operation>
void AddToRegistry() {
    DelegateFactory* target = DelegateFactory::factory;
    // emplace leaves an existing entry as it is, so a second registration of T cannot replace the
    // first silently; it is reported through the flag below.
    auto [where, added] = DelegateFactoryBase::dict.emplace(
        std::type_index(typeid(T)),
        DelegateFactoryBase::DelegateCreate(
            [target](const Func& f, const Table& s, bool flag) -> std::any {
                return std::invoke(Operation, target, f, s, flag);
            }));
    (void)where;
    if (!added) {
        throw engine::ArgumentError("An item with the same key has already been added. Key: " +
                                    engine::CallbackTypeOf<T>().name);
    }
    ++callablesWritten;
}

// Pass 2: the per-type creator, with the reuse rule in front of the factory operation.
template <class T, auto Operation>
void SetCreator() {
    DelegateFactory* target = DelegateFactory::factory;
    // The lambda keeps the factory pointer by value. It stays valid because Register points it at
    // a function-local static, which lives until the program ends.
    engine::LuaCallbackSlots<T>::creator = [target](const Func& f, const Table& s, bool flag) {
        auto make = [target](const Func& f2, const Table& s2, bool flag2) {
            return std::invoke(Operation, target, f2, s2, flag2);
        };
        // Convert receives the factory operation as a callable and decides whether to use it, so a
        // callback can be reused without building a new adapter.
        return DelegateFactoryBase::Convert<T>(make, f, s, flag);
    };
    ++callablesWritten;
}

// Pass 3: the per-type test, which forwards to the row's Check_ method.
template <class T, auto Check>
void SetCheck() {
    DelegateFactory* target = DelegateFactory::factory;
    engine::LuaCallbackSlots<T>::test = [target](lua_State* L, int pos) {
        return std::invoke(Check, target, L, pos);
    };
    ++callablesWritten;
}

// Pass 4: the per-type push, which forwards to the row's Push_ method.
template <class T, auto Push>
void SetPush() {
    DelegateFactory* target = DelegateFactory::factory;
    engine::LuaCallbackSlots<T>::push = [target](lua_State* L, const T& o) {
        std::invoke(Push, target, L, o);
    };
    ++callablesWritten;
}

}  // namespace

// The base Init must come first: it empties the registry, and with old entries still there
// Register would throw on its first row.
void DelegateFactory::Init() {
    DelegateFactoryBase::Init();
    Register();
}

void DelegateFactory::Register() {
    static DelegateFactory instance;
    factory = &instance;
    callablesWritten = 0;
#define GAMEHOST_PASS_1(row, owner, table, name, Flat, R, ...) \
    AddToRegistry<callbacks::Flat, &DelegateFactory::Flat>();
#define GAMEHOST_PASS_2(row, owner, table, name, Flat, R, ...) \
    SetCreator<callbacks::Flat, &DelegateFactory::Flat>();
#define GAMEHOST_PASS_3(row, owner, table, name, Flat, R, ...) \
    SetCheck<callbacks::Flat, &DelegateFactory::Check_##Flat>();
#define GAMEHOST_PASS_4(row, owner, table, name, Flat, R, ...) \
    SetPush<callbacks::Flat, &DelegateFactory::Push_##Flat>();
    // Pass 1 runs over all rows before any slot is written, so a duplicate key stops the call
    // while the per-type slots are still as they were.
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_PASS_1)
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_PASS_2)
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_PASS_3)
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_PASS_4)
#undef GAMEHOST_PASS_1
#undef GAMEHOST_PASS_2
#undef GAMEHOST_PASS_3
#undef GAMEHOST_PASS_4
}

size_t DelegateFactory::registeredCallables() {
    return callablesWritten;
}

// ---- Constructors ----------------------------------------------------------------------------

#define GAMEHOST_CALLBACK_CTOR(row, owner, table, name, Flat, R, ...)                             \
    int CallbackConstructors::Flat(lua_State* L) {                                                \
        return engine::LuaGuard<&engine::bind::detail::CallbackConstructorBody<callbacks::Flat>>( \
            L);                                                                                   \
    }
GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_CTOR)
#undef GAMEHOST_CALLBACK_CTOR

const std::array<CallbackRowInfo, callbacks::kRowCount> kCallbackRows = {{
#define GAMEHOST_CALLBACK_INFO(row, owner, table, name, Flat, R, ...) \
    {row, callbacks::Owner::owner, table, name, #Flat, &CallbackConstructors::Flat},
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_INFO)
#undef GAMEHOST_CALLBACK_INFO
}};

// ---- General object push ---------------------------------------------------------------------

namespace callbacks {

// Tries the types from left to right and stops at the first match, since the fold over ||
// short-circuits. The comma expression turns the push into true, so at most one value is pushed.
template <class... T>
bool PushIfOneOf(lua_State* L, const std::any& value) {
    return ((value.type() == typeid(T)
                 ? (engine::LuaStack<T>::Push(L, std::any_cast<const T&>(value)), true)
                 : false) ||
            ...);
}

// Leaves exactly one value on the stack in every branch. Types are matched exactly: a shared_ptr
// to a class derived from Object, or a const char*, matches no entry and arrives as nil.
void PushAny(lua_State* L, const std::any& value) {
    if (!value.has_value()) {
        lua_pushnil(L);
        return;
    }
    if (value.type() == typeid(float)) {
        lua_pushnumber(L, static_cast<double>(std::any_cast<float>(value)));
        return;
    }
    if (PushIfOneOf<bool, int, int64_t, double, std::string, engine::Vector2, engine::Vector3,
                    engine::Color, std::shared_ptr<engine::Object>>(L, value)) {
        return;
    }
    // Types the general object push does not know reach scripts as nil.
    lua_pushnil(L);
}

}  // namespace callbacks
