// Per callback type of the list: the factory operation (named by the flattened type name), its
// check (Check_...), its push (Push_...) and its adapter class (..._Event). Register binds all
// three of every row to the creator registry and the binding runtime's per-type slots.
#pragma once

#include <cstddef>

#include "host/binding/DelegateFactoryBase.h"

class DelegateFactory {
public:
    static inline DelegateFactory* factory = nullptr;

    // Empties the registry, then registers every row (four passes).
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
    // nil, a callback object of exactly T, or one whose object is gone.
    template <class T>
    bool Check(lua_State* L, int pos) const {
        if (lua_type(L, pos) == LUA_TNIL) {
            return true;
        }
        const engine::lua_detail::ObjectBox* box = engine::lua_detail::ToObjectBox(L, pos);
        if (box == nullptr) {
            return false;
        }
        return box->pointer == nullptr || box->type == &engine::CallbackTypeOf<T>();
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

#define GAMEHOST_CALLBACK_OPS(row, owner, table, name, Flat, R, ...)                   \
    using Flat##_Event = DelegateFactoryBase::RowAdapterOf<callbacks::Flat>;           \
    callbacks::Flat Flat(const DelegateFactoryBase::FunctionRef& func,                 \
                         const DelegateFactoryBase::TableRef& self, bool flag) const { \
        return Make<callbacks::Flat>(func, self, flag);                                \
    }                                                                                  \
    bool Check_##Flat(lua_State* L, int pos) const {                                   \
        return Check<callbacks::Flat>(L, pos);                                         \
    }                                                                                  \
    void Push_##Flat(lua_State* L, const callbacks::Flat& o) const {                   \
        Push(L, o);                                                                    \
    }
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_OPS)
#undef GAMEHOST_CALLBACK_OPS

private:
    struct Holder {};
    static inline const Holder holder_{};
};
