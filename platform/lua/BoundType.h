// What the binding runtime knows of a host C++ type, process-wide: a dense number that indexes
// the per-state tables (metatable references), the script name, the base-class link with its
// pointer adjustment, and the per-kind operations (engine object access, array elements, enum
// value names). Made on first use of BoundTypeOf<T>(); the base link and the name are written by
// the class registration, before any script runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Object.h"

struct lua_State;

namespace engine {

enum class BoundKind : uint8_t { Class, Enum, Array, Callback };

struct LuaCallbackOps;

// Element access of an array object (a std::vector<T> behind a userdata).
struct ArrayOps {
    size_t (*size)(const void* array);
    void (*get)(lua_State* L, const void* array, size_t index);
    // Reads the value at stack position `value` strictly into element `index`; may throw.
    void (*set)(lua_State* L, void* array, size_t index, int value);
    const char* elementName;
};

// Item access of a collection object by key: run for a number key, and for another key that
// names no member. get sees (receiver, key), set (receiver, key, value); each returns its result
// count, or -1 when the key is not one of the collection's (guarded: failures are script errors).
struct ItemOps {
    int (*get)(lua_State* L, void* collection);
    int (*set)(lua_State* L, void* collection);
};

struct BoundType {
    std::type_index type;
    uint32_t index = 0;
    BoundKind kind = BoundKind::Class;
    std::string name;  // full script name with dots, or the C++ name until a binding names it

    const BoundType* base = nullptr;
    void* (*toBase)(void*) = nullptr;  // pointer to this type -> pointer to base
    // The same as a byte offset, when the base is not a virtual one (hasBaseOffset): casts up
    // the chain then add offsets instead of calling toBase at every step.
    std::ptrdiff_t baseOffset = 0;
    bool hasBaseOffset = false;

    Object* (*toEngineObject)(void*) = nullptr;  // set for types derived from engine::Object
    const ArrayOps* array = nullptr;
    const ItemOps* items = nullptr;  // set for collection kinds (LuaCollections.h)
    const LuaCallbackOps* callback = nullptr;  // set for callback types (LuaCallbackOps.h)
    std::map<int64_t, std::string> enumNames;  // value names, for enums
    // A class with no table of its own: its objects use the table of its base (PublishAsBase).
    bool publishedAsBase = false;

    explicit BoundType(std::type_index t) : type(t) {}

    bool IsEngineObject() const { return toEngineObject != nullptr; }

    // The type made for a C++ type, or nullptr when none was made yet.
    static const BoundType* Find(std::type_index type);
    // Number of types made so far (an upper bound of every index + 1).
    static uint32_t Count();

    // Internal: registers a new descriptor and gives it its number.
    static BoundType& Make(std::type_index type, BoundKind kind, const char* mangled);
};

namespace bound_type_detail {
// Makes the descriptor of T; out of line, so the read below stays small enough to inline.
template <class T>
[[gnu::noinline]] BoundType& Make() {
    BoundType& made = BoundType::Make(
        typeid(T), std::is_enum_v<T> ? BoundKind::Enum : BoundKind::Class, typeid(T).name());
    if constexpr (std::is_base_of_v<Object, T>) {
        made.toEngineObject = [](void* p) -> Object* { return static_cast<T*>(p); };
    }
    return made;
}
}  // namespace bound_type_detail

template <class T>
inline BoundType& BoundTypeOf() {
    static BoundType& type = bound_type_detail::Make<T>();
    return type;
}

}  // namespace engine
