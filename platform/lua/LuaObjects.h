// Host values behind script userdata: host objects (one userdata per live object while the
// script holds it, released at __gc), enum objects (one per value), array and callback objects.
// Every userdata made here starts with a tag and has a fixed size, so a foreign userdata is never
// taken for one of ours.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/BoundType.h"

namespace engine::lua_detail {

inline constexpr uint64_t kObjectTag = 0x4f424a2d4c554131ULL;
inline constexpr uint64_t kEnumTag = 0x454e554d2d4c5531ULL;

struct ObjectBox {
    uint64_t tag;
    const BoundType* type;  // the class the userdata was made as (its metatable's class)
    void* pointer;          // points to an object of `type`
    const void* identity;   // address of the whole object: the key of the userdata cache
    std::shared_ptr<void> keeper;
};

struct EnumBox {
    uint64_t tag;
    const BoundType* type;
    int64_t value;
};

// Our userdata at idx, or nullptr. lua_touserdata also answers for light userdata, whose length
// reads as 0, so the size check sorts those out too.
template <class Box>
Box* ToBox(lua_State* L, int idx, uint64_t tag) {
    auto* box = static_cast<Box*>(lua_touserdata(L, idx));
    if (box == nullptr || lua_objlen(L, idx) != sizeof(Box)) {
        return nullptr;
    }
    return box->tag == tag ? box : nullptr;
}
inline ObjectBox* ToObjectBox(lua_State* L, int idx) {
    return ToBox<ObjectBox>(L, idx, kObjectTag);
}
inline const EnumBox* ToEnumBox(lua_State* L, int idx) {
    return ToBox<const EnumBox>(L, idx, kEnumTag);
}

// The walk of CastBox past the box's own class.
void* CastToBase(const ObjectBox* box, const BoundType& want);

// The box's object as `want` when its class is `want` or derives from it; nullptr otherwise.
inline void* CastBox(const ObjectBox* box, const BoundType& want) {
    return box->type == &want ? box->pointer : CastToBase(box, want);
}

// Pushes the userdata of an object. With reuse, the userdata the state already holds for the
// same identity is pushed again; otherwise (value boxes) a new one is made.
void PushObjectBox(lua_State* L, const BoundType& type, void* pointer, const void* identity,
                   std::shared_ptr<void> keeper, bool reuse);

// Walks the registered base chain of `dynamic` (the object's run-time class) for the first
// class that has a table in the state of L; updates type and pointer when it finds one.
// `pointer` points to an object of `dynamic` on entry.
bool ResolveDynamicType(lua_State* L, const BoundType& dynamic, const BoundType*& type,
                        void*& pointer);

void PushEnumValue(lua_State* L, const BoundType& type, int64_t value);

// The type name a failure message gives for the value at idx: "no value", the Lua type name,
// or the class name of one of our userdata.
std::string TypeNameAt(lua_State* L, int idx);

// Throws LuaArgumentError "{expected} expected, got {what is at idx}".
[[noreturn]] void ThrowArgumentError(lua_State* L, int idx, std::string_view expected);

}  // namespace engine::lua_detail
