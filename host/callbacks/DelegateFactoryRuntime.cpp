// Conversion and removal by run-time type: one entry per row of the callback type list, and the
// hooks through which the binding runtime's "+" and "-" on callback and event objects and its
// empty callback fields reach them.
#include <string>
#include <string_view>

#include "host/callbacks/DelegateFactory.h"
#include "host/callbacks/DelegateFactoryParts.h"
#include "platform/lua/LuaCallbackOps.h"

namespace {

using delegate_parts::Func;
using delegate_parts::RowOps;

const delegate_parts::RuntimeRows& Rows() {
    static const delegate_parts::RuntimeRows rows = [] {
        delegate_parts::RuntimeRows made;
        delegate_parts::AddRuntimeRowsA(made);
        delegate_parts::AddRuntimeRowsB(made);
        delegate_parts::AddRuntimeRowsC(made);
        delegate_parts::AddRuntimeRowsD(made);
        return made;
    }();
    return rows;
}

const RowOps* Find(std::type_index t) {
    const auto found = Rows().find(t);
    return found == Rows().end() ? nullptr : &found->second;
}

std::string NameOf(std::type_index t) {
    const engine::BoundType* type = engine::BoundType::Find(t);
    return type != nullptr ? type->name : std::string(t.name());
}

std::any CreateHook(const engine::BoundType& type, const Func& func) {
    return DelegateFactoryBase::CreateDelegate(type.type, func);
}

std::any RemoveHook(const engine::BoundType& type, const std::any& from,
                    const engine::LuaRemoval& what) {
    if (what.function) {
        return DelegateFactoryBase::RemoveFunction(type.type, from, what.function);
    }
    return DelegateFactoryBase::RemoveDelegate(type.type, from, what.callback);
}

// The engine's events take the event-action rows as listeners, one row per signature.
template <class T>
void SetEventListener() {
    if constexpr (std::string_view(T::kTable) == "engine.Events") {
        engine::LuaEventSlots<typename T::Signature>::listener = &engine::CallbackTypeOf<T>();
    }
}

}  // namespace

std::any DelegateFactoryBase::CreateDelegate(std::type_index t, const FunctionRef& func) {
    const RowOps* row = dict.count(t) != 0 ? Find(t) : nullptr;
    if (row == nullptr) {
        ThrowNotRegistered(NameOf(t));
    }
    return row->create(func, nullptr, false);
}

std::any DelegateFactoryBase::CreateDelegate(std::type_index t, const FunctionRef& func,
                                             const TableRef& self) {
    const RowOps* row = dict.count(t) != 0 ? Find(t) : nullptr;
    if (row == nullptr) {
        ThrowNotRegistered(NameOf(t));
    }
    return row->create(func, self, true);
}

// A type outside the list holds no entry of ours: dg is taken out as a plain callback.
std::any DelegateFactoryBase::RemoveDelegate(std::type_index t, const std::any& obj,
                                             const std::any& dg) {
    if (const RowOps* row = Find(t)) {
        return row->remove(obj, dg);
    }
    const engine::BoundType* type = engine::BoundType::Find(t);
    if (type != nullptr && type->callback != nullptr && type->callback->subtract != nullptr) {
        return type->callback->subtract(obj, dg);
    }
    return obj;
}

std::any DelegateFactoryBase::RemoveFunction(std::type_index t, const std::any& obj,
                                             const FunctionRef& func) {
    const RowOps* row = Find(t);
    return row != nullptr ? row->removeFunction(obj, func) : obj;
}

void DelegateFactory::ConnectRuntime() {
    engine::LuaDelegateHooks::create = &CreateHook;
    engine::LuaDelegateHooks::remove = &RemoveHook;
#define GAMEHOST_EVENT_LISTENER(row, owner, table, name, Flat, R, ...) \
    SetEventListener<callbacks::Flat>();
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_EVENT_LISTENER)
#undef GAMEHOST_EVENT_LISTENER
}
