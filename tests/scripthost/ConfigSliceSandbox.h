// A script state for running untrusted config slices in tests and the fuzzer: the JIT is off (it
// ignores count hooks), every run has an instruction budget and the state a memory cap, and only
// the base, table, string and math libraries are there, without the loaders that would take
// unverified bytecode.
#pragma once

#include <lua.hpp>
#include <luajit.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/shell/scripthost/ConfigChunkLoader.h"
#include "host/shell/scripthost/LuaConfDataReader.h"

namespace config_slice_sandbox {

inline constexpr size_t kMemoryCap = 64u << 20;
inline constexpr int kHookEvery = 1000;
inline constexpr int kBudgetRounds = 200;  // 200,000 instructions per run

class SandboxState {
public:
    SandboxState() {
        L_ = lua_newstate(&SandboxState::Allocate, this);
        if (L_ == nullptr) {
            std::abort();
        }
        struct Library {
            const char* name;
            lua_CFunction open;
        };
        for (const Library& library : {Library{"", luaopen_base}, Library{LUA_TABLIBNAME, luaopen_table},
                                       Library{LUA_STRLIBNAME, luaopen_string},
                                       Library{LUA_MATHLIBNAME, luaopen_math}}) {
            lua_pushcfunction(L_, library.open);
            lua_pushstring(L_, library.name);
            lua_call(L_, 1, 0);
        }
        for (const char* unsafe : {"load", "loadstring", "loadfile", "dofile", "require", "print"}) {
            lua_pushnil(L_);
            lua_setglobal(L_, unsafe);
        }
        luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua_pushcfunction(L_, &SandboxState::LoadSlice);
        lua_setglobal(L_, "loadslice");
        lua_sethook(L_, &SandboxState::Budget, LUA_MASKCOUNT, kHookEvery);
    }
    ~SandboxState() { lua_close(L_); }
    SandboxState(const SandboxState&) = delete;
    SandboxState& operator=(const SandboxState&) = delete;

    lua_State* L() const { return L_; }

    // Frames `slice` as the reader does and runs `pcall(loadslice, framed)`. Returns true when
    // the slice loaded and ran; otherwise `error` holds what pcall caught.
    bool Run(const std::vector<uint8_t>& slice, std::string* error = nullptr) {
        std::string framed(LuaConfDataReader::Header_64.begin(), LuaConfDataReader::Header_64.end());
        framed.append(slice.begin(), slice.end());
        framed.append(LuaConfDataReader::Footer.begin(), LuaConfDataReader::Footer.end());
        rounds_ = 0;
        lua_getglobal(L_, "pcall");
        lua_getglobal(L_, "loadslice");
        lua_pushlstring(L_, framed.data(), framed.size());
        if (lua_pcall(L_, 2, 2, 0) != 0) {
            std::abort();  // pcall itself never fails
        }
        const bool ok = lua_toboolean(L_, -2) != 0;
        if (!ok && error != nullptr) {
            const char* text = lua_tostring(L_, -1);
            *error = text ? text : "(error object)";
        }
        lua_pop(L_, 2);
        return ok;
    }

private:
    static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
        auto* self = static_cast<SandboxState*>(ud);
        if (nsize == 0) {
            self->used_ -= osize;
            std::free(ptr);
            return nullptr;
        }
        const size_t old = ptr ? osize : 0;
        if (nsize > old && self->used_ + (nsize - old) > kMemoryCap) {
            return nullptr;
        }
        void* fresh = std::realloc(ptr, nsize);
        if (fresh != nullptr) {
            self->used_ = self->used_ - old + nsize;
        }
        return fresh;
    }
    static void Budget(lua_State* L, lua_Debug*) {
        void* self = nullptr;
        lua_getallocf(L, &self);
        if (++static_cast<SandboxState*>(self)->rounds_ > kBudgetRounds) {
            luaL_error(L, "instruction budget spent");
        }
    }
    // loadslice(framed): loads with the host's config loader and runs the roots.
    static int LoadSlice(lua_State* L) {
        size_t size = 0;
        const char* bytes = luaL_checklstring(L, 1, &size);
        if (scriptlib_loadconfig(L, reinterpret_cast<const uint8_t*>(bytes), size, "slice") != 0) {
            return lua_error(L);
        }
        lua_call(L, 0, 0);
        return 0;
    }

    lua_State* L_ = nullptr;
    size_t used_ = 0;
    int rounds_ = 0;
};

}  // namespace config_slice_sandbox
