// The creator registry: callback type -> creator, and the conversions and removals for callback
// types known only at run time. The per-state adapter cache lets every conversion of the same
// function (and self table) to the same callback type share one adapter while it lives.
//
// Main thread only, after the one registration at start-up.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "host/callbacks/CallbackAdapters.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaCallbackAdapter.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaTexts.h"

class DelegateFactoryBase {
public:
    using FunctionRef = std::shared_ptr<engine::LuaFunction>;
    using TableRef = std::shared_ptr<engine::LuaTable>;
    // Returns the callback (of the registered type) in an any.
    using DelegateCreate =
        std::function<std::any(const FunctionRef& func, const TableRef& self, bool flag)>;

    template <class T>
    using RowAdapterOf = callbacks::RowAdapter<T>;

    static inline std::unordered_map<std::type_index, DelegateCreate> dict;

    static void Init() { Register(); }
    static void Register() { dict.clear(); }

    template <class T>
    static T CreateDelegate(const FunctionRef& func) {
        return Convert<T>(Creator<T>(), func, nullptr, false);
    }
    template <class T>
    static T CreateDelegate(const FunctionRef& func, const TableRef& self) {
        return Convert<T>(Creator<T>(), func, self, true);
    }

    // obj less its first entry whose adapter is present and runs func; obj when none matches.
    template <class T>
    static T RemoveDelegate(const T& obj, const FunctionRef& func) {
        return WithoutFirst(obj, [&func](const engine::LuaCallbackAdapter& adapter) {
            return engine::LuaRef::Equals(adapter.func().get(), func.get());
        });
    }
    // obj less its first entry bound to an adapter equal to dg's; a dg without a present
    // adapter is taken out as a plain callback.
    template <class T>
    static T RemoveDelegate(const T& obj, const T& dg) {
        engine::LuaCallbackAdapter* wanted = dg.empty() ? nullptr : AdapterOf(dg.entry(0));
        if (wanted == nullptr || !wanted->present()) {
            return obj - dg;
        }
        return WithoutFirst(obj, [wanted](const engine::LuaCallbackAdapter& adapter) {
            return engine::LuaCallbackAdapter::Equals(&adapter, wanted);
        });
    }
    // The runtime's "-" with a script function: obj less its first entry that runs func without
    // a self table.
    template <class T>
    static T RemoveFunction(const T& obj, const FunctionRef& func) {
        return WithoutFirst(obj, [&func](const engine::LuaCallbackAdapter& adapter) {
            return engine::LuaRef::Equals(adapter.func().get(), func.get()) &&
                   !(adapter.self() && adapter.self()->present());
        });
    }

    // The same by run-time type, for the binding runtime (DelegateFactoryRuntime.cpp): the
    // callbacks travel in an any holding the type's C++ value. CreateDelegate raises
    // "Delegate {0} not register" for a type outside the registry before func is looked at.
    static std::any CreateDelegate(std::type_index t, const FunctionRef& func);
    static std::any CreateDelegate(std::type_index t, const FunctionRef& func,
                                   const TableRef& self);
    static std::any RemoveDelegate(std::type_index t, const std::any& obj, const std::any& dg);
    static std::any RemoveFunction(std::type_index t, const std::any& obj, const FunctionRef& func);

    // The reuse rule shared by the registry, the per-type creators and the constructors: a
    // missing or released function gives the do-nothing callback; a live adapter cached for the
    // type and the function (and self table) is bound again; otherwise make calls the factory
    // operation and its adapter is cached.
    template <class T, class Make>
    static T Convert(const Make& make, const FunctionRef& func, const TableRef& self,
                     bool withSelf) {
        if (!func || !func->present()) {
            return make(nullptr, nullptr, withSelf);
        }
        const int64_t key = CacheKey(*func, self.get(), withSelf);
        auto& cache = CacheOf(func->state());
        const auto slot = std::make_pair(std::type_index(typeid(T)), key);
        const auto found = cache.find(slot);
        if (found != cache.end()) {
            auto adapter = std::static_pointer_cast<RowAdapterOf<T>>(found->second.lock());
            if (adapter && adapter->present()) {
                return Bind<T>(adapter, adapter->method);
            }
            cache.erase(found);
        }
        T made = make(func, self, withSelf);
        if (key >= 1 && !made.empty()) {
            if (engine::LuaCallbackAdapter* adapter = AdapterOf(made.entry(0))) {
                cache[slot] = adapter->weak_from_this();
            }
        }
        return made;
    }

    // A new callback of T bound to adapter's method; it holds one count on the references.
    template <class T>
    static T Bind(const std::shared_ptr<RowAdapterOf<T>>& adapter,
                  engine::LuaAdapterMethod method) {
        auto binding = std::make_shared<engine::LuaAdapterBinding>(adapter);
        const void* target = static_cast<const engine::LuaCallbackAdapter*>(adapter.get());
        if (method == engine::LuaAdapterMethod::CallWithSelf) {
            return T(T::Base::FromFunctor(Invoker<T, true>{adapter.get()}, target, binding));
        }
        return T(T::Base::FromFunctor(Invoker<T, false>{adapter.get()}, target, binding));
    }

    // Live entries of the adapter cache of a state (stale ones included until looked up).
    static size_t AdapterCacheSize(const engine::LuaState* state) { return CacheOf(state).size(); }
    static void ClearAdapterCache(const engine::LuaState* state) { CacheOf(state).clear(); }

private:
    template <class T, bool WithSelf>
    struct Invoker {
        const RowAdapterOf<T>* adapter;
        template <class... X>
        decltype(auto) operator()(X&&... args) const {
            if constexpr (WithSelf) {
                return adapter->CallWithSelf(std::forward<X>(args)...);
            } else {
                return adapter->Call(std::forward<X>(args)...);
            }
        }
    };

    using Cache =
        std::map<std::pair<std::type_index, int64_t>, std::weak_ptr<engine::LuaCallbackAdapter>>;
    static Cache& CacheOf(const engine::LuaState* state) {
        static std::unordered_map<const engine::LuaState*, Cache> caches;
        return caches[state];
    }
    // A function alone: its number. With a self table: the function's number in the upper 32
    // bits and the table's (0 when absent or released) in the lower.
    static int64_t CacheKey(const engine::LuaFunction& func, const engine::LuaTable* self,
                            bool withSelf) {
        const int64_t function = func.reference();
        if (!withSelf) {
            return function;
        }
        const int64_t table = self != nullptr && self->reference() > 0 ? self->reference() : 0;
        return static_cast<int64_t>(static_cast<uint64_t>(function) << 32) |
               static_cast<int64_t>(static_cast<uint32_t>(table));
    }

    template <class Entry>
    static engine::LuaCallbackAdapter* AdapterOf(const Entry& entry) {
        return engine::LuaCallbackAdapter::Find(entry.target);
    }

    // obj less its first entry whose adapter is present and matches; obj when none does.
    template <class T, class Match>
    static T WithoutFirst(const T& obj, const Match& matches) {
        for (size_t i = 0; i < obj.size(); ++i) {
            const engine::LuaCallbackAdapter* adapter = AdapterOf(obj.entry(i));
            if (adapter != nullptr && adapter->present() && matches(*adapter)) {
                return WithoutEntry(obj, i);
            }
        }
        return obj;
    }

    // obj less the entry at index: the removal takes out the last entry equal to it.
    template <class T>
    static T WithoutEntry(const T& obj, size_t index) {
        const auto& entry = obj.entry(index);
        auto* adapter = static_cast<const RowAdapterOf<T>*>(AdapterOf(entry));
        using Method = engine::MethodId;
        if (entry.method == Method::OfFunctor<Invoker<T, true>>()) {
            return obj - T(T::Base::FromFunctor(Invoker<T, true>{adapter}, entry.target));
        }
        if (entry.method == Method::OfFunctor<Invoker<T, false>>()) {
            return obj - T(T::Base::FromFunctor(Invoker<T, false>{adapter}, entry.target));
        }
        return obj;
    }

    // "Delegate {0} not register" with the runtime's name of the type.
    [[noreturn]] static void ThrowNotRegistered(const std::string& typeName) {
        throw engine::LuaException(engine::lua_texts::Format(kNotRegistered, typeName));
    }
    static constexpr std::string_view kNotRegistered = "Delegate {0} not register";

    template <class T>
    static std::function<T(const FunctionRef&, const TableRef&, bool)> Creator() {
        const auto found = dict.find(std::type_index(typeid(T)));
        if (found == dict.end()) {
            ThrowNotRegistered(engine::CallbackTypeOf<T>().name);
        }
        const DelegateCreate& create = found->second;
        return [&create](const FunctionRef& f, const TableRef& s, bool flag) {
            return std::any_cast<T>(create(f, s, flag));
        };
    }
};
