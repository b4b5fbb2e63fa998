// Callback and event objects by run-time type. The runtime meets a callback object's C++ type
// only through its userdata, so every callback type's descriptor carries a table of operations
// made from the type: copy, push, combine, plain removal, the step to and from the engine
// callback it derives from, and the call from scripts. The two conversions the runtime cannot do
// alone, a script function into a callback of a type and a script entry taken out of a callback,
// are hooks that the host's creator registry installs, so no platform code knows the host's
// callback types. Event objects (engine::Event<Sig>) take their listeners' callback type from a
// per-signature slot that the host fills for the engine's event actions.
//
//   cb + x     nil + cb gives cb; fn + cb and cb + fn append the function converted to cb's type;
//              cb + nil gives cb; cb + cb2 (of the same type) appends cb2's entries
//   cb - x     x a function: the first entry running it without a self table goes; x a callback
//              of the same type: the host's removal of x; nil - cb gives nil; cb - nil gives cb
//   ev + x     adds x (converted as for cb + x) to the event and gives the event itself
//   ev - x     takes x out of the event (as for cb - x) and gives the event itself
//   cb(...)    invokes the callback with the arguments read by its parameter types
//
// Main thread only; the hooks and slots are written once, before any script runs.
#pragma once

#include <lua.hpp>

#include <any>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaStack.h"

namespace engine {

struct LuaCallbackOps {
    std::any (*copy)(const void* callback);                      // the callback a box points to
    void (*push)(lua_State* L, const std::any& callback);        // the type's push (nil if empty)
    std::any (*combine)(const std::any& a, const std::any& b);   // b's entries after a's
    std::any (*subtract)(const std::any& a, const std::any& b);  // plain removal of b's entries
    std::any (*toBase)(const std::any& callback);  // as the engine callback the type derives from
    std::any (*fromBase)(const std::any& base);    // back; no value when base has another type
    lua_CFunction call;  // the call from scripts; nullptr when a parameter cannot be read
};

// What "-" takes out of a callback: the entry that a callback of the same type names, or, for a
// script function, the first entry that runs it without a self table.
struct LuaRemoval {
    std::any callback;
    std::shared_ptr<LuaFunction> function;
};

// Installed by the host's creator registry. create converts a script function (or none, which
// gives the type's do-nothing callback) into a callback of `type`, held in the any as the type's
// C++ value; it throws for a type the registry does not list. remove gives `from` less what
// `what` names (unchanged when nothing matches).
struct LuaDelegateHooks {
    using Create = std::any (*)(const BoundType& type,
                                const std::shared_ptr<LuaFunction>& function);
    using Remove = std::any (*)(const BoundType& type, const std::any& from,
                                const LuaRemoval& what);
    static inline Create create = nullptr;
    static inline Remove remove = nullptr;
};

// The callback type of the listeners of the engine's events of one signature.
template <class Signature>
struct LuaEventSlots {
    static inline const BoundType* listener = nullptr;
};

namespace lua_detail {

inline constexpr uint64_t kStaleTag = 0x5354414c452d4c31ULL;

// A callback object whose host callback is gone: its finalizer ran, and the script still holds
// the userdata (a finalizer of another object kept it).
bool IsStaleObject(lua_State* L, int idx);
// Our callback object at idx, or nullptr.
const ObjectBox* CallbackBoxAt(lua_State* L, int idx);

// The run-time typed callback argument: nil gives no value; a script function the hook's
// conversion to `type`; a callback object of exactly `type` a copy of its callback; anything
// else raises the type error naming the type.
std::any ReadRuntimeCallback(lua_State* L, int idx, const BoundType& type);
// The right operand of "-": nil gives nothing to remove.
LuaRemoval ReadRemoval(lua_State* L, int idx, const BoundType& type);
std::any CreateByType(const BoundType& type, const std::shared_ptr<LuaFunction>& function);
std::any RemoveByType(const BoundType& type, const std::any& from, const LuaRemoval& what);
// What an empty callback field reads as: the type's do-nothing callback (nil until the host's
// registry is installed).
void PushDoNothing(lua_State* L, const BoundType& type);

// Metamethods of the callback objects' metatable, each under the error boundary.
int CallbackAdd(lua_State* L);
int CallbackSub(lua_State* L);
int CallbackCall(lua_State* L);
int CallbackGc(lua_State* L);

// ---- Per-type operations ---------------------------------------------------------------------

template <class S>
std::type_identity<S> CallbackSignatureProbe(const Callback<S>*);
template <class T>
using CallbackSignatureOf =
    typename decltype(CallbackSignatureProbe(static_cast<T*>(nullptr)))::type;
template <class T>
using CallbackBaseOf = Callback<CallbackSignatureOf<T>>;

// A callback type can be remade from its engine callback when it is that callback or converts
// from it (the nominal callback types do).
template <class T>
inline constexpr bool kRebuildable =
    std::is_same_v<T, CallbackBaseOf<T>> || std::is_constructible_v<T, const CallbackBaseOf<T>&>;

template <class T>
T Rebuild(const CallbackBaseOf<T>& base) {
    if constexpr (std::is_same_v<T, CallbackBaseOf<T>>) {
        return base;
    } else {
        return T(base);
    }
}

template <class D>
concept ByValueHostClass = requires {
    LuaStack<D>::kHostClass;
};

// Whether the typed stack converts D, tested without instantiating a conversion that does not
// exist.
template <class D>
constexpr bool ScriptConvertible() {
    if constexpr (std::is_pointer_v<D>) {
        using Pointee = std::remove_pointer_t<D>;
        return std::is_class_v<Pointee> || std::is_same_v<D, void*> ||
               std::is_same_v<D, const char*>;
    } else if constexpr (std::is_class_v<D>) {
        if constexpr (ByValueHostClass<D>) {
            return std::is_copy_constructible_v<D>;
        } else {
            return true;
        }
    } else {
        return std::is_arithmetic_v<D> || std::is_enum_v<D>;
    }
}

// A parameter as a script hands it over: a reference to a host class is read as a pointer (nil
// gives the missing-object failure), everything else by value.
template <class P>
struct ScriptParam {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kByPointer = [] {
        if constexpr (std::is_lvalue_reference_v<P> && std::is_class_v<D>) {
            return ByValueHostClass<D>;
        } else {
            return false;
        }
    }();
    using Stored = std::conditional_t<kByPointer, std::remove_reference_t<P>*, D>;
    static constexpr bool kReadable = kByPointer || ScriptConvertible<D>();

    static Stored Read(lua_State* L, int idx) { return LuaStack<Stored>::Check(L, idx); }
    static decltype(auto) Give(Stored& stored) {
        if constexpr (kByPointer) {
            if (stored == nullptr) {
                throw NullReferenceError();
            }
            return static_cast<P>(*stored);
        } else if constexpr (std::is_rvalue_reference_v<P>) {
            return std::move(stored);
        } else {
            return static_cast<Stored&>(stored);
        }
    }
};

template <class T, class Signature = CallbackSignatureOf<T>>
struct ScriptCall;
template <class T, class R, class... A>
struct ScriptCall<T, R(A...)> {
    static constexpr bool kAvailable =
        (ScriptParam<A>::kReadable && ...) &&
        (std::is_void_v<R> || ScriptConvertible<std::remove_cvref_t<R>>());

    // The callback object at 1, its arguments from 2; the result (if any) is pushed.
    static int Body(lua_State* L) {
        const ObjectBox* box = CallbackBoxAt(L, 1);
        // A copy: the script may drop the object while the callback runs.
        const T callback = *static_cast<const T*>(box->pointer);
        return Run(L, callback, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I>
    static int Run(lua_State* L, const T& callback, std::index_sequence<I...>) {
        std::tuple<typename ScriptParam<A>::Stored...> args{
            ScriptParam<A>::Read(L, 2 + static_cast<int>(I))...};
        if constexpr (std::is_void_v<R>) {
            callback(ScriptParam<A>::Give(std::get<I>(args))...);
            return 0;
        } else {
            const std::remove_cvref_t<R> result =
                callback(ScriptParam<A>::Give(std::get<I>(args))...);
            LuaStack<std::remove_cvref_t<R>>::Push(L, result);
            return 1;
        }
    }
};

template <class T>
const LuaCallbackOps& CallbackOpsOf() {
    using Base = CallbackBaseOf<T>;
    static const LuaCallbackOps ops = [] {
        LuaCallbackOps made{};
        made.copy = [](const void* callback) -> std::any {
            return *static_cast<const T*>(callback);
        };
        made.push = [](lua_State* L, const std::any& callback) {
            LuaStack<T>::Push(L, std::any_cast<const T&>(callback));
        };
        made.toBase = [](const std::any& callback) -> std::any {
            return static_cast<const Base&>(std::any_cast<const T&>(callback));
        };
        if constexpr (kRebuildable<T>) {
            made.combine = [](const std::any& a, const std::any& b) -> std::any {
                return Rebuild<T>(static_cast<const Base&>(std::any_cast<const T&>(a)) +
                                  static_cast<const Base&>(std::any_cast<const T&>(b)));
            };
            made.subtract = [](const std::any& a, const std::any& b) -> std::any {
                return Rebuild<T>(static_cast<const Base&>(std::any_cast<const T&>(a)) -
                                  static_cast<const Base&>(std::any_cast<const T&>(b)));
            };
            made.fromBase = [](const std::any& base) -> std::any {
                if (const Base* callback = std::any_cast<Base>(&base)) {
                    return Rebuild<T>(*callback);
                }
                return {};
            };
        }
        if constexpr (ScriptCall<T>::kAvailable) {
            made.call = &ScriptCall<T>::Body;
        }
        return made;
    }();
    return ops;
}

// ---- Event objects -----------------------------------------------------------------------------

template <class S>
std::type_identity<S> EventSignatureProbe(const Event<S>*);
void EventSignatureProbe(...);
template <class T>
inline constexpr bool kIsEvent =
    !std::is_void_v<decltype(EventSignatureProbe(static_cast<T*>(nullptr)))>;
template <class T>
using EventSignatureOf = typename decltype(EventSignatureProbe(static_cast<T*>(nullptr)))::type;

template <class Signature>
const BoundType& EventListenerType() {
    const BoundType* listener = LuaEventSlots<Signature>::listener;
    return listener != nullptr ? *listener : CallbackTypeOf<Callback<Signature>>();
}

// A listener, held in the any as its own type, as the event's engine callback.
[[noreturn]] void ThrowListenerCast(const BoundType& listener, const BoundType& event);
template <class Signature>
Callback<Signature> AsEventCallback(const BoundType& listener, const std::any& callback) {
    const std::any base = listener.callback->toBase(callback);
    if (const auto* engineCallback = std::any_cast<Callback<Signature>>(&base)) {
        return *engineCallback;
    }
    ThrowListenerCast(listener, CallbackTypeOf<Callback<Signature>>());
}

template <class E>
E& EventAt(lua_State* L) {
    E* event = CastAt<E>(L, 1);
    if (event == nullptr) {
        ThrowArgumentError(L, 1, BoundTypeOf<E>().name);
    }
    return *event;
}

template <class E>
int EventAddBody(lua_State* L) {
    using Signature = EventSignatureOf<E>;
    E& event = EventAt<E>(L);
    const BoundType& listener = EventListenerType<Signature>();
    const std::any callback = ReadRuntimeCallback(L, 2, listener);
    if (callback.has_value()) {
        event.AddListener(AsEventCallback<Signature>(listener, callback));
    }
    lua_settop(L, 1);
    return 1;
}

template <class E>
int EventSubBody(lua_State* L) {
    using Signature = EventSignatureOf<E>;
    E& event = EventAt<E>(L);
    const BoundType& listener = EventListenerType<Signature>();
    const LuaRemoval what = ReadRemoval(L, 2, listener);
    if ((what.callback.has_value() || what.function) && !event.empty()) {
        const std::any current = listener.callback->fromBase
                                     ? listener.callback->fromBase(std::any(event.callback()))
                                     : std::any();
        if (!current.has_value()) {
            ThrowListenerCast(listener, CallbackTypeOf<Callback<Signature>>());
        }
        const Callback<Signature> rest =
            AsEventCallback<Signature>(listener, RemoveByType(listener, current, what));
        event.RemoveAllListeners();
        event.AddListener(rest);
    }
    lua_settop(L, 1);
    return 1;
}

// Puts "__add" and "__sub" of event type E into the class table on top of the stack of L.
void SetOperator(lua_State* L, const char* name, lua_CFunction function);
template <class E>
void RegisterEventOperators(lua_State* L) {
    SetOperator(L, "__add", &LuaGuard<&EventAddBody<E>>);
    SetOperator(L, "__sub", &LuaGuard<&EventSubBody<E>>);
}

}  // namespace lua_detail
}  // namespace engine
