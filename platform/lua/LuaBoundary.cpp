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
    try {
        std::rethrow_exception(error);
    } catch (const LuaArgumentError& e) {
        slot.message = e.what();
        slot.argumentPosition = e.position();
    } catch (const LuaTracedError& e) {
        slot.message = e.what();
        slot.withTraceback = true;
    } catch (const std::exception& e) {
        slot.message = e.what();
    } catch (...) {
        slot.message = lua_texts::kUnknownFailure;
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
    }
}

int LuaBoundary::RaiseKept(lua_State* L) {
    const LuaHostFailure& slot = Slot();
    const char* text =
        slot.message.empty() ? lua_texts::kUnknownFailure.data() : slot.message.c_str();
    if (slot.argumentPosition > 0) {
        return luaL_argerror(L, slot.argumentPosition, text);
    }
    if (slot.withTraceback) {
        luaL_traceback(L, L, text, 1);
        return lua_error(L);
    }
    if (slot.message.empty()) {
        lua_pushstring(L, text);
    } else {
        lua_pushlstring(L, slot.message.data(), slot.message.size());
    }
    return lua_error(L);
}

}  // namespace engine
