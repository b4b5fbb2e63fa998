// Per callback type of the list: the factory operation (named by the flattened type name), its
// check (Check_...), its push (Push_...) and its adapter class (..._Event). Register binds all
// three of every row to the creator registry and the binding runtime's per-type slots.
#pragma once

#include <cstddef>

#include "host/callbacks/DelegateFactoryBase.h"

class DelegateFactory {
public:
    static inline DelegateFactory* factory = nullptr;

    // Empties the registry, registers every row (four passes) and connects the binding
    // runtime's conversions by run-time type to the registry.
    static void Init();
    // The four passes; fails with the duplicate-key error when a type is registered already.
    static void Register();
    // Callables written by the last Register (four per row).
    static size_t registeredCallables();

    // The row's factory operation: a missing or released function gives the row's shared
    // do-nothing callback; otherwise a new adapter and a callback bound to its Call (flag
    // false) or CallWithSelf (flag true).
    template <class T>
    T Make(const DelegateFactoryBase::FunctionRef& func, const DelegateFactoryBase::TableRef& self,
           bool flag) const {
        if (!func || func->reference() < 1) {
            return DoNothing<T>();
        }
        using Adapter = DelegateFactoryBase::RowAdapterOf<T>;
        auto adapter =
            flag ? std::make_shared<Adapter>(func, self) : std::make_shared<Adapter>(func);
        adapter->method =
            flag ? engine::LuaAdapterMethod::CallWithSelf : engine::LuaAdapterMethod::Call;
        return DelegateFactoryBase::Bind<T>(adapter, adapter->method);
    }
    // nil, a callback object of exactly T, or a stale one (its host callback is gone).
    template <class T>
    bool Check(lua_State* L, int pos) const {
        if (lua_type(L, pos) == LUA_TNIL || engine::lua_detail::IsStaleObject(L, pos)) {
            return true;
        }
        const engine::lua_detail::ObjectBox* box = engine::lua_detail::ToObjectBox(L, pos);
        return box != nullptr && box->type == &engine::CallbackTypeOf<T>();
    }
    template <class T>
    void Push(lua_State* L, const T& o) const {
        engine::lua_detail::PushCallbackObject(L, o);
    }

    template <class T>
    static const T& DoNothing() {
        static const T slot(T::Base::FromFunctor(callbacks::EmptyBody<T>{}, &holder_));
        return slot;
    }

// Declared here, defined per part of the list (DelegateFactoryRows*.cpp), so that a file
// including this header instantiates no row's code.
#define GAMEHOST_CALLBACK_OPS(row, owner, table, name, Flat, R, ...)                  \
    using Flat##_Event = DelegateFactoryBase::RowAdapterOf<callbacks::Flat>;          \
    callbacks::Flat Flat(const DelegateFactoryBase::FunctionRef& func,                \
                         const DelegateFactoryBase::TableRef& self, bool flag) const; \
    bool Check_##Flat(lua_State* L, int pos) const;                                   \
    void Push_##Flat(lua_State* L, const callbacks::Flat& o) const;
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_OPS)
#undef GAMEHOST_CALLBACK_OPS

private:
    // The binding runtime's hooks into the registry and the listener types of the engine's
    // events (DelegateFactoryRuntime.cpp).
    static void ConnectRuntime();

    struct Holder {};
    static inline const Holder holder_{};
};
