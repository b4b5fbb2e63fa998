// Glue shared by the toolkit's class bindings (private to this folder): results that may be
// missing, read-only views of public fields, and the conversion between a host callback and the
// callback type of its row where their parameter types differ (a pointer against a shared
// pointer, a text by reference against a copy).
#pragma once

#include <lua.hpp>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/lua/LuaStack.h"

namespace toolkit_glue {

// A result that may be missing: pushed as nil when it has no value.
template <class T>
struct Maybe {
    std::optional<T> value;
};

// A public data member published read-only: Property<&ReadField<&C::m>>.
template <auto M>
struct MemberOf;
template <class C, class V, V C::*M>
struct MemberOf<M> {
    using Class = C;
    using Value = V;
};
template <auto M>
typename MemberOf<M>::Value ReadField(const typename MemberOf<M>::Class& object) {
    return object.*M;
}

// ---- Callbacks across signatures ------------------------------------------------------------

template <class S>
std::type_identity<S> SignatureProbe(const engine::Callback<S>*);
template <class T>
using SignatureOf = typename decltype(SignatureProbe(static_cast<T*>(nullptr)))::type;

template <class T>
inline constexpr bool kIsShared = false;
template <class T>
inline constexpr bool kIsShared<std::shared_ptr<T>> = true;

// One argument handed from one signature's parameter type to the other's: a shared pointer to
// the raw one and back (through the object's own owner), anything else by its conversion (a
// text to the scripts' nullable text and back).
template <class To, class From>
std::remove_cvref_t<To> ConvertArg(From& from) {
    using T = std::remove_cvref_t<To>;
    using F = std::remove_cvref_t<From>;
    if constexpr (std::is_same_v<T, F>) {
        return from;
    } else if constexpr (std::is_pointer_v<T> && kIsShared<F>) {
        return from.get();
    } else if constexpr (kIsShared<T> && std::is_pointer_v<F>) {
        using Element = typename T::element_type;
        return from == nullptr ? nullptr
                               : std::static_pointer_cast<Element>(engine::HandleOf(from).shared());
    } else {
        return static_cast<T>(from);
    }
}

template <class To, class R, class... A, class... B>
To AdaptWith(engine::Callback<R(A...)> from, std::type_identity<R(B...)>) {
    static_assert(sizeof...(A) == sizeof...(B));
    using Target = engine::Callback<R(B...)>;
    const void* target = from.empty() ? nullptr : from.entry(0).target;
    return To(Target::FromFunctor(
        [from = std::move(from)](B... args) -> R { return from.Invoke(ConvertArg<A>(args)...); },
        target));
}

// A callback of type To (a row type or the host's own) that runs `from`; empty stays empty.
template <class To, class S>
To AdaptCallback(const engine::Callback<S>& from) {
    if (from.empty()) {
        return To();
    }
    return AdaptWith<To>(from, std::type_identity<SignatureOf<To>>{});
}

}  // namespace toolkit_glue

namespace engine {

template <class T>
struct LuaStack<toolkit_glue::Maybe<T>> {
    static std::string Name() { return LuaStack<T>::Name(); }
    static void Push(lua_State* L, const toolkit_glue::Maybe<T>& result) {
        if (result.value) {
            LuaStack<T>::Push(L, *result.value);
        } else {
            lua_pushnil(L);
        }
    }
};

}  // namespace engine
