#include "platform/lua/LuaBoundary.h"

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaTexts.h"

namespace engine {
namespace {

// Process-wide: scripts run on the main thread only.
LuaHostFailure& Slot() {
    static LuaHostFailure failure;
    return failure;
}

void Fill(LuaHostFailure& slot, std::exception_ptr error) {
    slot.error = error;
    slot.argumentPosition = 0;
    slot.withTraceback = false;
    slot.fromScript = false;
    try {
        std::rethrow_exception(error);
    } catch (const LuaArgumentError& e) {
        slot.message = e.what();
        slot.argumentPosition = e.position();
    } catch (const LuaException& e) {
        slot.message = e.what();
        slot.fromScript = !e.traceback().empty();
    } catch (const LuaTracedError& e) {
        slot.message = e.what();
        slot.withTraceback = true;
    } catch (const std::exception& e) {
        slot.message = e.what();
    } catch (...) {
        slot.message = lua_texts::kUnknownFailure;
    }
}

int EnterVm(lua_State*) {
    return 0;
}

// LuaJIT records which thread runs (for its trace exits). A host call on a coroutine that ran
// a failing call on another thread leaves the record on that thread, and the error raised here
// does not pass the C-call return that sets it again; the system LuaJIT (2.1.0-beta3 of
// 2022-03) then restores the next trace exit onto the wrong stack. One call into the VM on the
// raising thread sets the record first.
void MakeCurrent(lua_State* L) {
    lua_pushcfunction(L, EnterVm);
    lua_call(L, 0, 0);
}

// Pushes "<script>:<line>: " for a call made from a line of a script file (a chunk named
// "@<file>", as the script reader names them), else "".
void PushCallPosition(lua_State* L) {
    lua_Debug ar;
    if (lua_getstack(L, 1, &ar) != 0 && lua_getinfo(L, "Sl", &ar) != 0 && ar.currentline > 0 &&
        ar.source != nullptr && ar.source[0] == '@') {
        lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
    } else {
        lua_pushliteral(L, "");
    }
}

}  // namespace

const LuaHostFailure& LuaBoundary::lastFailure() {
    return Slot();
}

void LuaBoundary::KeepCurrentException() noexcept {
    Keep(std::current_exception());
}

void LuaBoundary::Keep(std::exception_ptr error) noexcept {
    LuaHostFailure& slot = Slot();
    try {
        Fill(slot, error);
    } catch (...) {
        // Out of memory while copying the message: keep the failure with a fixed text.
        slot.error = error;
        slot.message.clear();
        slot.argumentPosition = 0;
        slot.withTraceback = false;
        slot.fromScript = false;
    }
}

int LuaBoundary::RaiseKept(lua_State* L) {
    MakeCurrent(L);
    const LuaHostFailure& slot = Slot();
    const char* text =
        slot.message.empty() ? lua_texts::kUnknownFailure.data() : slot.message.c_str();
    if (slot.argumentPosition > 0) {
        return luaL_argerror(L, slot.argumentPosition, text);
    }
    // Like Lua's own errors, a host failure names the script position of the call
    // ("main.lua:12: ..."); a script error passing back already names its own.
    if (slot.fromScript) {
        lua_pushliteral(L, "");
    } else {
        PushCallPosition(L);
    }
    if (slot.message.empty()) {
        lua_pushstring(L, text);
    } else {
        lua_pushlstring(L, slot.message.data(), slot.message.size());
    }
    lua_concat(L, 2);
    if (slot.withTraceback) {
        luaL_traceback(L, L, lua_tostring(L, -1), 1);
    }
    return lua_error(L);
}

}  // namespace engine
