/*
 * Manages registry references to script values and gives the errors of the function-call protocol.
 * A reference is pushed by reading its number from the registry, and freeing it hands the number
 * back to the state that owns it. The failure helpers put the script stack back to its height
 * before the call, then throw. The stack converters at the end turn script values into shared
 * references through the state, and push them back as the value or nil.
 */
#include "platform/lua/LuaRef.h"

#include <string>

#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine {

LuaRef::~LuaRef() {
    if (present()) {
        Free();
    }
}

void LuaRef::Free() {
    // The number is cleared before the state is told, so the object already reads as released
    // while ReleaseReference runs. Once the state's L is null, only the fields are reset.
    const int ref = ref_;
    ref_ = 0;
    holders_ = 0;
    if (core_ && core_->L != nullptr && ref >= 1) {
        core_->owner->ReleaseReference(ref);
    }
}

void LuaRef::Dispose() {
    if (ref_ < 1) {
        return;
    }
    // After one AddRef the count is 2: the first Dispose leaves 1, the second reaches 0 and frees
    // the number. Further calls stop at the check above.
    if (--holders_ <= 0) {
        Free();
    }
}

void LuaRef::Push() const {
    if (lua_State* L = MainStack()) {
        Push(L);
    }
}

void LuaRef::Push(lua_State* L) const {
    if (present()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    } else {
        lua_pushnil(L);
    }
}

bool LuaRef::Equals(const LuaRef* a, const LuaRef* b) {
    if (a == b) {
        return true;
    }
    const bool aPresent = a != nullptr && a->present();
    const bool bPresent = b != nullptr && b->present();
    if (!aPresent || !bPresent) {
        return !aPresent && !bPresent;
    }
    return a->ref_ == b->ref_;
}

void LuaFunction::ThrowNoCall() const {
    if (frames_.empty()) {
        throw LuaException("no call is open on the script function");
    }
    throw LuaException(std::string(lua_texts::kFunctionDisposed));
}

void LuaFunction::GrowStack(lua_State* L) {
    // With LUA_MINSTACK at 20, kRoom is 18, so BeginPCall's room lasts for 18 arguments and this
    // check first runs on the 19th push.
    if (!lua_checkstack(L, 2)) {
        EndPCall();
        throw LuaException("script stack overflow");
    }
}

void LuaFunction::BeginFailed() const {
    if (!present()) {
        throw LuaException(std::string(lua_texts::kFunctionDisposed));
    }
    throw LuaException("script stack overflow");
}

void LuaFunction::PCallFailed(lua_State* L) {
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    // The text is copied before EndPCall cuts the stack, since Lua may collect the string once it
    // is popped. An error value that is neither string nor number, such as a table, gives the
    // fallback text.
    std::string message = text ? std::string(text, size) : std::string("script error");
    std::string traceback = core_->owner->lastTraceback();
    EndPCall();
    throw LuaException(message, std::move(traceback));
}

void LuaFunction::OneShotFailed(lua_State* L, int oldTop) {
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    std::string message = text ? std::string(text, size) : std::string("script error");
    std::string traceback = core_->owner->lastTraceback();
    // One-shot calls have no frame, so the height comes from the caller and an enclosing
    // BeginPCall keeps its frame.
    lua_settop(L, oldTop);
    throw LuaException(message, std::move(traceback));
}

namespace lua_detail {

LuaState& StateOf(lua_State* L) {
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        throw LuaException("the script state is not a runtime state");
    }
    return *state;
}

void PushReference(lua_State* L, const LuaRef* ref) {
    if (ref == nullptr) {
        lua_pushnil(L);
    } else {
        ref->Push(L);
    }
}

void PushText(lua_State* L, std::string_view text) {
    // Text ends at its first zero byte: "ab\0cd" is pushed as the two bytes "ab".
    const size_t end = text.find('\0');
    lua_pushlstring(L, text.data(), end == std::string_view::npos ? text.size() : end);
}

}  // namespace lua_detail

std::shared_ptr<LuaFunction> LuaStack<std::shared_ptr<LuaFunction>>::Check(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    // Only an explicit nil becomes nullptr; an absent argument has type LUA_TNONE and fails the
    // check below.
    if (type == LUA_TNIL) {
        return nullptr;
    }
    if (type != LUA_TFUNCTION) {
        lua_detail::ThrowArgumentError(L, idx, "function");
    }
    return lua_detail::StateOf(L).ToFunction(L, idx);
}

std::shared_ptr<LuaFunction> LuaStack<std::shared_ptr<LuaFunction>>::To(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TFUNCTION ? lua_detail::StateOf(L).ToFunction(L, idx) : nullptr;
}

void LuaStack<std::shared_ptr<LuaFunction>>::Push(lua_State* L,
                                                  const std::shared_ptr<LuaFunction>& function) {
    lua_detail::PushReference(L, function.get());
}

std::shared_ptr<LuaTable> LuaStack<std::shared_ptr<LuaTable>>::Check(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL) {
        return nullptr;
    }
    if (type != LUA_TTABLE) {
        lua_detail::ThrowArgumentError(L, idx, "table");
    }
    return lua_detail::StateOf(L).ToTable(L, idx);
}

std::shared_ptr<LuaTable> LuaStack<std::shared_ptr<LuaTable>>::To(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TTABLE ? lua_detail::StateOf(L).ToTable(L, idx) : nullptr;
}

void LuaStack<std::shared_ptr<LuaTable>>::Push(lua_State* L,
                                               const std::shared_ptr<LuaTable>& table) {
    lua_detail::PushReference(L, table.get());
}

}  // namespace engine
