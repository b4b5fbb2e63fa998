// The metamethods of callback objects and the run-time typed reads behind them and the event
// objects' operators.
#include "platform/lua/LuaCallbackOps.h"

#include <string>

#include "platform/lua/LuaTexts.h"

namespace engine::lua_detail {
namespace {

// Throws for a type without an operations table, so callers can use the result without a null
// check.
const LuaCallbackOps& OpsOf(const BoundType& type) {
    if (type.callback == nullptr) {
        throw LuaException(lua_texts::Format(lua_texts::kNotCallbackType, type.name));
    }
    return *type.callback;
}

std::any CopyOf(const ObjectBox* box) {
    return OpsOf(*box->type).copy(box->pointer);
}

std::any Combine(const BoundType& type, const std::any& a, const std::any& b) {
    const LuaCallbackOps& ops = OpsOf(type);
    // CallbackOpsOf leaves combine null for a type that cannot be rebuilt from its engine
    // callback.
    if (ops.combine == nullptr) {
        throw LuaException(lua_texts::Format(lua_texts::kCannotCombine, type.name));
    }
    return ops.combine(a, b);
}

void PushAny(lua_State* L, const BoundType& type, const std::any& callback) {
    // An empty any holds no C++ value for the type's push to cast to, so it has to become nil
    // here.
    if (!callback.has_value()) {
        lua_pushnil(L);
        return;
    }
    OpsOf(type).push(L, callback);
}

// The operand that names the callback type of an operator: the first callback object of the two.
const BoundType& OperatorType(lua_State* L, const ObjectBox* left, const ObjectBox* right) {
    // The left operand wins when both are callback objects. With two different types, the right
    // one then fails the exact type check in ReadRuntimeCallback or ReadRemoval.
    if (left != nullptr) {
        return *left->type;
    }
    if (right != nullptr) {
        return *right->type;
    }
    ThrowArgumentError(L, 1, "callback");
}

// (a, b) -> a + b; see the table in LuaCallbackOps.h.
int AddBody(lua_State* L) {
    const ObjectBox* left = CallbackBoxAt(L, 1);
    const ObjectBox* right = CallbackBoxAt(L, 2);
    // Handled before any type is chosen: the right operand is returned as the very same stack
    // value, without a copy, whatever it is.
    if (lua_isnil(L, 1)) {
        lua_settop(L, 2);
        return 1;
    }
    const BoundType& type = OperatorType(L, left, right);
    if (left == nullptr) {
        if (lua_type(L, 1) != LUA_TFUNCTION) {
            ThrowArgumentError(L, 1, type.name);
        }
        const std::any added = CreateByType(type, StateOf(L).ToFunction(L, 1));
        // The right box cannot be null here, since OperatorType throws when neither operand is a
        // callback object. It is passed first, so fn + cb runs cb's entries and then fn.
        PushAny(L, type, Combine(type, CopyOf(right), added));
        return 1;
    }
    const std::any added = ReadRuntimeCallback(L, 2, type);
    const std::any current = CopyOf(left);
    // For cb + nil the any is empty and must not reach combine, which casts both operands to the
    // callback type; a copy of the left callback is pushed instead.
    PushAny(L, type, added.has_value() ? Combine(type, current, added) : current);
    return 1;
}

// (a, b) -> a - b.
int SubBody(lua_State* L) {
    const ObjectBox* left = CallbackBoxAt(L, 1);
    const ObjectBox* right = CallbackBoxAt(L, 2);
    const BoundType& type = OperatorType(L, left, right);
    // Nil is the one left operand accepted that is not a callback object; fn - cb, for example,
    // fails here on argument 1.
    if (left == nullptr && !lua_isnil(L, 1)) {
        ThrowArgumentError(L, 1, type.name);
    }
    const LuaRemoval what = ReadRemoval(L, 2, type);
    if (left == nullptr) {
        lua_pushnil(L);  // nothing to take anything out of
        return 1;
    }
    const std::any current = CopyOf(left);
    // This is cb - nil: with nothing named for removal, RemoveByType would throw if no remove hook
    // were installed.
    if (!what.callback.has_value() && !what.function) {
        PushAny(L, type, current);
        return 1;
    }
    PushAny(L, type, RemoveByType(type, current, what));
    return 1;
}

int CallBody(lua_State* L) {
    const ObjectBox* box = CallbackBoxAt(L, 1);
    // The per-type call body fetches this box again and dereferences it unchecked, so the test has
    // to happen before ops.call runs.
    if (box == nullptr) {
        ThrowArgumentError(L, 1, "callback");
    }
    const LuaCallbackOps& ops = OpsOf(*box->type);
    if (ops.call == nullptr) {
        throw LuaException(lua_texts::Format(lua_texts::kNotCallable, box->type->name));
    }
    return ops.call(L);
}

}  // namespace

bool IsStaleObject(lua_State* L, int idx) {
    const auto* box = static_cast<const ObjectBox*>(lua_touserdata(L, idx));
    // The length is compared before the tag is read, because userdata of another kind may be
    // smaller than an ObjectBox. Light userdata has length 0 and fails the same test.
    return box != nullptr && lua_objlen(L, idx) == sizeof(ObjectBox) && box->tag == kStaleTag;
}

const ObjectBox* CallbackBoxAt(lua_State* L, int idx) {
    const ObjectBox* box = ToObjectBox(L, idx);
    return box != nullptr && box->type->kind == BoundKind::Callback ? box : nullptr;
}

// An absent argument has type LUA_TNONE, not LUA_TNIL, so it is not taken for nil.
std::any ReadRuntimeCallback(lua_State* L, int idx, const BoundType& type) {
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            return {};
        case LUA_TFUNCTION:
            return CreateByType(type, StateOf(L).ToFunction(L, idx));
        default:
            break;
    }
    const ObjectBox* box = CallbackBoxAt(L, idx);
    // Types are compared by descriptor address, so each callback type needs exactly one BoundType
    // object.
    if (box == nullptr || box->type != &type) {
        ThrowArgumentError(L, idx, type.name);
    }
    return CopyOf(box);
}

LuaRemoval ReadRemoval(lua_State* L, int idx, const BoundType& type) {
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            return {};
        case LUA_TFUNCTION:
            // The function stays a script reference instead of being converted, which leaves the
            // remove hook to find the entry that runs it. At most one of the two fields is filled.
            return {{}, StateOf(L).ToFunction(L, idx)};
        default:
            break;
    }
    const ObjectBox* box = CallbackBoxAt(L, idx);
    if (box == nullptr || box->type != &type) {
        ThrowArgumentError(L, idx, type.name);
    }
    return {CopyOf(box), nullptr};
}

std::any CreateByType(const BoundType& type, const std::shared_ptr<LuaFunction>& function) {
    if (LuaDelegateHooks::create == nullptr) {
        throw NullReferenceError(lua_texts::Format(lua_texts::kNoCreator, type.name));
    }
    return LuaDelegateHooks::create(type, function);
}

// The hook, when installed, handles both kinds of removal. Without it, only a callback operand can
// be taken out, through the type's plain subtraction.
std::any RemoveByType(const BoundType& type, const std::any& from, const LuaRemoval& what) {
    if (LuaDelegateHooks::remove != nullptr) {
        return LuaDelegateHooks::remove(type, from, what);
    }
    // Without the registry no entry runs a script function the runtime could match.
    if (!what.callback.has_value()) {
        throw NullReferenceError(lua_texts::Format(lua_texts::kNoCreator, type.name));
    }
    const LuaCallbackOps& ops = OpsOf(type);
    // Like combine, subtract is null for a type that cannot be rebuilt.
    if (ops.subtract == nullptr) {
        throw LuaException(lua_texts::Format(lua_texts::kCannotCombine, type.name));
    }
    return ops.subtract(from, what.callback);
}

void PushDoNothing(lua_State* L, const BoundType& type) {
    if (LuaDelegateHooks::create == nullptr) {
        lua_pushnil(L);
        return;
    }
    // The null function is what asks the creator for the do-nothing callback rather than a
    // conversion.
    PushAny(L, type, LuaDelegateHooks::create(type, nullptr));
}

void ThrowListenerCast(const BoundType& listener, const BoundType& event) {
    throw LuaException(lua_texts::Format(lua_texts::kCastFailure, listener.name, event.name));
}

void SetOperator(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    // With the name and function pushed, the table that was on top sits at -3. The raw set
    // bypasses any __newindex and pops both, leaving the table on top for the next call.
    lua_rawset(L, -3);
}

// The bodies report errors by throwing C++ exceptions, so Lua is given these guarded wrappers and
// not the bodies themselves.
int CallbackAdd(lua_State* L) {
    return LuaGuard<&AddBody>(L);
}
int CallbackSub(lua_State* L) {
    return LuaGuard<&SubBody>(L);
}
int CallbackCall(lua_State* L) {
    return LuaGuard<&CallBody>(L);
}

// Releases the host callback and leaves the userdata marked, so a script that still reaches it
// (through another object's finalizer) holds a stale handle rather than freed memory.
int CallbackGc(lua_State* L) {
    // The lookup returns a read-only box, but the finalizer has to change it, hence the cast.
    if (auto* box = const_cast<ObjectBox*>(CallbackBoxAt(L, 1))) {
        box->keeper.reset();
        box->pointer = nullptr;
        // IsStaleObject recognises this tag. The userdata block keeps its size, so the length
        // check there still passes.
        box->tag = kStaleTag;
    }
    return 0;
}

}  // namespace engine::lua_detail
