/*
 * Carries calls from the host into Lua and brings results back. Call and CallMember put the
 * traceback handler at base + 1 and the function above it, push the arguments and hand over to
 * ProtectedCall, which turns a Lua error into an engine::LuaException. Push and Read translate
 * between the host variant and Lua stack slots. LuaClear runs a chunk of bytes with the same
 * handler but does its own protected call. On the error paths handled here, as on success, the
 * stack height is put back to what it was on entry.
 */
#include "host/shell/scripthost/ScriptValues.h"

#include "host/shell/scripthost/LuaStateHost.h"

#include <string>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/ScriptLibClear.h"

namespace scripthost_values {
namespace {

using Value = LuaScriptMgr::Value;

// Callers count on exactly one stack slot per value, whatever the variant holds, because the
// argument count given to lua_pcall is the number of Push calls. An empty value therefore becomes
// nil instead of being left out.
void Push(lua_State* L, const Value& value) {
    struct Visitor {
        lua_State* L;
        void operator()(std::monostate) const { lua_pushnil(L); }
        void operator()(bool b) const { lua_pushboolean(L, b ? 1 : 0); }
        void operator()(double d) const { lua_pushnumber(L, d); }
        // The explicit length keeps zero bytes inside the string; Read takes the length back the
        // same way.
        void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
        void operator()(const std::shared_ptr<engine::Object>& o) const {
            engine::lua_detail::PushShared(L, o);
        }
        void operator()(const std::shared_ptr<engine::LuaTable>& t) const {
            engine::lua_detail::PushReference(L, t.get());
        }
        void operator()(const std::shared_ptr<engine::LuaFunction>& f) const {
            engine::lua_detail::PushReference(L, f.get());
        }
    };
    std::visit(Visitor{L}, value);
}

// Dispatches on the Lua type, not on convertibility, so the string "12" comes back as a string and
// not as 12. Types without a case, such as nil, threads and light userdata, give the empty value.
Value Read(engine::LuaState& state, lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) != 0;
        case LUA_TNUMBER:
            return static_cast<double>(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            size_t size = 0;
            const char* text = lua_tolstring(L, idx, &size);
            return std::string(text, size);
        }
        case LUA_TTABLE:
            return state.ToTable(L, idx);
        case LUA_TFUNCTION:
            return state.ToFunction(L, idx);
        case LUA_TUSERDATA:
            if (auto* object = engine::lua_detail::CastAt<engine::Object>(L, idx)) {
                // The userdata yields a plain pointer; locking the object's own weak reference
                // turns it into a shared one that joins the existing ownership.
                return object->weak_from_this().lock();
            }
            return {};
        default:
            return {};
    }
}

// Runs the function at top - arguments with the handler at base + 1; restores the stack to base.
int ProtectedCall(engine::LuaState& state, lua_State* L, int base, int arguments, int results) {
    if (lua_pcall(L, arguments, results, base + 1) != 0) {
        // The text belongs to Lua and may be collected once it leaves the stack, so it is copied
        // before lua_settop. An error value that is neither string nor number has no text and
        // becomes "?".
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, base);
        throw engine::LuaException(message, state.lastTraceback());
    }
    return lua_gettop(L);
}

}  // namespace

Value Call(engine::LuaState& state, engine::LuaFunction& function, const LuaScriptMgr::Args& args,
           Spread spread, bool wantResult) {
    lua_State* L = state.L();
    const size_t count = args ? args->size() : 0;
    // Room for the handler, the function and up to nine arguments. In the array form, the table
    // and the element being stored need only two slots above the function, however long the list
    // is.
    if (!lua_checkstack(L, static_cast<int>(std::min<size_t>(count, 9)) + 4)) {
        throw engine::LuaException("stack overflow calling a script function");
    }
    const int base = lua_gettop(L);
    state.PushTraceback(L);
    engine::lua_detail::PushReference(L, &function);
    int arguments = 0;
    if (count >= 10 && spread == Spread::UpTo9) {
        // With UpTo9, 9 values arrive as 9 arguments, while 12 arrive as one table with indices 1
        // to 12. An empty value in the list leaves its index unset. The size hint is capped; the
        // loop still stores each value.
        lua_createtable(L, static_cast<int>(std::min<size_t>(count, 1 << 20)), 0);
        for (size_t i = 0; i < count; ++i) {
            Push(L, (*args)[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        arguments = 1;
    } else {
        // The first check covered nine arguments at most, so a longer separate list asks again.
        // Handler and function are already pushed by now and have to be dropped before throwing.
        if (count > 0 && !lua_checkstack(L, static_cast<int>(std::min<size_t>(count, 8000)))) {
            lua_settop(L, base);
            throw engine::LuaException("too many arguments for a script call");
        }
        for (size_t i = 0; i < count; ++i) {
            Push(L, (*args)[i]);
        }
        arguments = static_cast<int>(count);
    }
    ProtectedCall(state, L, base, arguments, wantResult ? 1 : 0);
    Value result;
    if (wantResult) {
        // lua_pcall has removed the function and its arguments, so the single result lies directly
        // above the handler. It must be read before the stack is cut back to base.
        result = Read(state, L, base + 2);
    }
    lua_settop(L, base);
    return result;
}

void CallMember(engine::LuaState& state, engine::LuaTable& table, const char* name) {
    lua_State* L = state.L();
    const int base = lua_gettop(L);
    state.PushTraceback(L);
    engine::lua_detail::PushReference(L, &table);
    lua_getfield(L, -1, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, base);
        return;
    }
    // lua_getfield left the function above the table, but lua_pcall expects the function below its
    // arguments; the swap makes the table the one argument.
    lua_insert(L, -2);  // function, table
    ProtectedCall(state, L, base, 1, 0);
    lua_settop(L, base);
}

}  // namespace scripthost_values

namespace LuaStateHost {

void LuaClear(engine::LuaState& state, const std::vector<uint8_t>& buffer) {
    lua_State* L = state.L();
    state.PushTraceback(L);
    // Taken after the handler is pushed, so top is the handler's own index and top - 1 is the
    // height on entry. The chunk may return any number of values; cutting back to top - 1 drops
    // them together with the handler.
    const int top = lua_gettop(L);
    const char* bytes = buffer.empty() ? nullptr : reinterpret_cast<const char*>(buffer.data());
    int status = scriptlib_clear(L, bytes, buffer.size());
    if (status == 0) {
        status = lua_pcall(L, 0, LUA_MULTRET, top);
    }
    if (status != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top - 1);
        throw engine::LuaException(message, state.lastTraceback());
    }
    lua_settop(L, top - 1);
}

}  // namespace LuaStateHost
