// Private helpers of the "pb" module's script functions.
#include "platform/lua/pb/PbGlue.h"

#include <new>

namespace engine::pb {
namespace {

// Manages a C++ object inside script-owned memory: built in place, emptied early by Release, and
// destroyed by the collector through "__gc".
int CollectScratch(lua_State* L) {
    static_cast<Scratch*>(lua_touserdata(L, 1))->~Scratch();
    return 0;
}

}  // namespace

Scratch& PushScratch(lua_State* L, int metatableIndex) {
    void* memory = lua_newuserdata(L, sizeof(Scratch));
    Scratch* scratch = new (memory) Scratch();
    lua_pushvalue(L, metatableIndex);
    // Attached only after construction, so the finalizer cannot meet an unbuilt object.
    lua_setmetatable(L, -2);
    return *scratch;
}

void PushScratchMetatable(lua_State* L) {
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CollectScratch);
    lua_setfield(L, -2, "__gc");
}

void Release(Scratch& scratch) noexcept {
    scratch.message.reset();
    // Swapping frees the buffer, whereas clear() would keep its capacity.
    std::string().swap(scratch.bytes);
}

}  // namespace engine::pb
