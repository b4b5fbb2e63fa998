// The typed script stack: LuaStack<T> converts between host values of type T and script values.
//
//   Test(L, idx)   the type test of overload choice: nil passes for reference types (classes,
//                  strings, arrays, callbacks, functions, tables), numbers only for numbers,
//                  booleans only for booleans, enum objects of exactly T for enums, a callback
//                  object of exactly T for callbacks (a plain script function fails)
//   Check(L, idx)  strict read: throws LuaArgumentError "{0} expected, got {1}" when the value
//                  does not fit
//   To(L, idx)     lenient read: converts whatever is there (a default when nothing fits)
//   Push(L, v)     pushes the script value
//
// Numbers go through the checked conversion of LuaNumbers.h; 64-bit integers are boxed 64-bit
// script integers; vectors, quaternions, colours and layer masks are the runtime's value tables;
// host objects are userdata that hold the object (an engine object destroyed meanwhile is pushed
// as nil); enums are one enum object per value; arrays are array objects. Reads and pushes may
// raise C++ exceptions; glue runs them under LuaGuard.
#pragma once

#include <concepts>
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Color.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "platform/lua/BoundType.h"
#include "platform/lua/LayerMask.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaInt64.h"
#include "platform/lua/LuaNumbers.h"
#include "platform/lua/LuaObjects.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"
#include "platform/lua/LuaValues.h"

namespace engine {

template <class T, class Enable = void>
struct LuaStack;

// Which host containers are collection kinds for the scripts (LuaCollections.h specialises it).
template <class C, class Enable = void>
struct CollectionTraits {
    static constexpr bool kCollection = false;
};

// Raw bytes pushed as a script string (no cut at a NUL), for byte buffers handed to scripts.
struct LuaByteBuffer {
    std::vector<uint8_t> bytes;
};

namespace lua_detail {

LuaState& StateOf(lua_State* L);
// Pushes the referenced value, or nil when the reference is missing or released.
void PushReference(lua_State* L, const LuaRef* ref);
// Pushes text up to its first NUL, as script texts end there.
void PushText(lua_State* L, std::string_view text);

template <class T>
T* CastAt(lua_State* L, int idx) {
    if (ObjectBox* box = ToObjectBox(L, idx)) {
        return static_cast<T*>(CastBox(box, BoundTypeOf<std::remove_const_t<T>>()));
    }
    return nullptr;
}

template <class T>
bool IsNilAt(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TNIL;
}

template <class T>
concept SharedFromThis = requires(T* p) {
    p->weak_from_this();
};

// Pushes a host object; an engine object destroyed meanwhile is nil unless includeDestroyed.
template <class T>
void PushShared(lua_State* L, std::shared_ptr<T> object, bool includeDestroyed = false) {
    using Bare = std::remove_const_t<T>;
    if (!object) {
        lua_pushnil(L);
        return;
    }
    if constexpr (std::is_base_of_v<Object, Bare>) {
        if (!includeDestroyed && object->IsDestroyed()) {
            lua_pushnil(L);
            return;
        }
    }
    const BoundType* type = &BoundTypeOf<Bare>();
    void* pointer = const_cast<Bare*>(object.get());
    const void* identity = pointer;
    if constexpr (std::is_polymorphic_v<Bare>) {
        identity = dynamic_cast<const void*>(object.get());
        const std::type_info& dynamic = typeid(*object);
        if (dynamic != typeid(Bare)) {
            if (const BoundType* runtime = BoundType::Find(dynamic)) {
                void* whole = const_cast<void*>(identity);
                if (ResolveDynamicType(L, *runtime, type, whole)) {
                    pointer = whole;
                }
            }
        }
    }
    PushObjectBox(L, *type, pointer, identity,
                  std::static_pointer_cast<void>(std::const_pointer_cast<Bare>(std::move(object))),
                  true);
}

template <class T>
void PushPointer(lua_State* L, T* object, bool includeDestroyed = false) {
    using Bare = std::remove_const_t<T>;
    static_assert(SharedFromThis<Bare>,
                  "a host object handed to scripts by pointer must be owned by a shared_ptr "
                  "(derive from engine::Object or std::enable_shared_from_this)");
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    auto owner = object->weak_from_this().lock();
    if (!owner) {
        lua_pushnil(L);  // not owned by anyone: nothing could keep it alive for the script
        return;
    }
    PushShared(L, std::shared_ptr<Bare>(owner, const_cast<Bare*>(object)), includeDestroyed);
}

template <class T>
void PushValueBox(lua_State* L, const T& value) {
    auto copy = std::make_shared<T>(value);
    T* pointer = copy.get();
    PushObjectBox(L, BoundTypeOf<T>(), pointer, pointer, std::move(copy), false);
}

}  // namespace lua_detail

// ---- Host classes ----------------------------------------------------------------------------

// A host class by value (a value type of the host): read as a copy of the boxed object, pushed
// as a new boxed copy every time.
template <class T, class Enable>
struct LuaStack {
    static_assert(std::is_class_v<T>, "no script conversion for this type");
    static constexpr bool kHostClass = true;
    static std::string Name() { return BoundTypeOf<T>().name; }
    static bool Test(lua_State* L, int idx) { return lua_detail::CastAt<T>(L, idx) != nullptr; }
    static T Check(lua_State* L, int idx) {
        if (T* value = lua_detail::CastAt<T>(L, idx)) {
            return *value;
        }
        lua_detail::ThrowArgumentError(L, idx, Name());
    }
    static T To(lua_State* L, int idx) {
        if (T* value = lua_detail::CastAt<T>(L, idx)) {
            return *value;
        }
        if constexpr (std::is_default_constructible_v<T>) {
            return T{};
        } else {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
    }
    static void Push(lua_State* L, const T& value) { lua_detail::PushValueBox(L, value); }
};

template <class T>
struct LuaStack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using Bare = std::remove_const_t<T>;
    static std::string Name() { return BoundTypeOf<Bare>().name; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TNIL || lua_detail::CastAt<T>(L, idx) != nullptr;
    }
    static T* Check(lua_State* L, int idx) {
        if (T* object = lua_detail::CastAt<T>(L, idx)) {
            return object;
        }
        if (lua_type(L, idx) == LUA_TNIL) {
            return nullptr;
        }
        lua_detail::ThrowArgumentError(L, idx, Name());
    }
    static T* To(lua_State* L, int idx) { return lua_detail::CastAt<T>(L, idx); }
    static void Push(lua_State* L, T* object) { lua_detail::PushPointer(L, object); }
};

template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;

template <class T>
struct LuaStack<std::shared_ptr<T>,
                std::enable_if_t<std::is_class_v<T> && !kIsVector<std::remove_const_t<T>> &&
                                 !std::is_base_of_v<LuaRef, T> &&
                                 !CollectionTraits<std::remove_const_t<T>>::kCollection>> {
    using Bare = std::remove_const_t<T>;
    static std::string Name() { return BoundTypeOf<Bare>().name; }
    static bool Test(lua_State* L, int idx) { return LuaStack<T*>::Test(L, idx); }
    static std::shared_ptr<T> Check(lua_State* L, int idx) {
        return Share(L, idx, LuaStack<T*>::Check(L, idx));
    }
    static std::shared_ptr<T> To(lua_State* L, int idx) {
        return Share(L, idx, LuaStack<T*>::To(L, idx));
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& object) {
        lua_detail::PushShared(L, object);
    }

private:
    // Shares the ownership the userdata holds.
    static std::shared_ptr<T> Share(lua_State* L, int idx, T* object) {
        if (object == nullptr) {
            return nullptr;
        }
        return std::shared_ptr<T>(lua_detail::ToObjectBox(L, idx)->keeper, object);
    }
};

template <class T>
struct LuaStack<Handle<T>> {
    static std::string Name() { return BoundTypeOf<T>().name; }
    static bool Test(lua_State* L, int idx) { return LuaStack<T*>::Test(L, idx); }
    static Handle<T> Check(lua_State* L, int idx) {
        return Handle<T>(LuaStack<std::shared_ptr<T>>::Check(L, idx));
    }
    static Handle<T> To(lua_State* L, int idx) {
        return Handle<T>(LuaStack<std::shared_ptr<T>>::To(L, idx));
    }
    static void Push(lua_State* L, const Handle<T>& object) {
        lua_detail::PushShared(L, object.shared());
    }
};

// ---- Numbers, booleans, texts -----------------------------------------------------------------

template <class T>
struct LuaStack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                                    (sizeof(T) < 8 || std::is_floating_point_v<T>)>> {
    static std::string Name() { return "number"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
    static T Check(lua_State* L, int idx) {
        int isNumber = 0;
        const lua_Number value = lua_tonumberx(L, idx, &isNumber);
        if (!isNumber) {
            lua_detail::ThrowArgumentError(L, idx, "number");
        }
        return lua_numbers::FromNumber<T>(value);
    }
    static T To(lua_State* L, int idx) { return lua_numbers::FromNumber<T>(lua_tonumber(L, idx)); }
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

// 64-bit integers: a boxed 64-bit integer or a number in, a boxed integer out.
template <class T>
struct LuaStack<T, std::enable_if_t<std::is_integral_v<T> && sizeof(T) == 8>> {
    static std::string Name() { return std::is_signed_v<T> ? "int64" : "uint64"; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TNUMBER ||
               lua_detail::Int64KindAt(L, idx) != lua_detail::Int64Kind::None;
    }
    static T Check(lua_State* L, int idx) {
        T value{};
        if (!Read(L, idx, value)) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return value;
    }
    static T To(lua_State* L, int idx) {
        T value{};
        Read(L, idx, value);
        return value;
    }
    static void Push(lua_State* L, T value) {
        if constexpr (std::is_signed_v<T>) {
            lua_detail::PushInt64(L, static_cast<int64_t>(value));
        } else {
            lua_detail::PushUInt64(L, static_cast<uint64_t>(value));
        }
    }

private:
    static bool Read(lua_State* L, int idx, T& value) {
        const int type = lua_type(L, idx);
        if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, idx))) {
            value = lua_numbers::FromNumber<T>(lua_tonumber(L, idx));
            return true;
        }
        if (lua_detail::Int64KindAt(L, idx) != lua_detail::Int64Kind::None) {
            // Between the signed and the unsigned form the 64 bits are kept, as in C.
            value = static_cast<T>(lua_detail::Int64BitsAt(L, idx));
            return true;
        }
        return false;
    }
};

template <>
struct LuaStack<bool> {
    static std::string Name() { return "boolean"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
    static bool Check(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TBOOLEAN) {
            lua_detail::ThrowArgumentError(L, idx, "boolean");
        }
        return lua_toboolean(L, idx) != 0;
    }
    static bool To(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
};

// Texts: a string, or a number as its text; nil is no text.
template <>
struct LuaStack<std::string> {
    static std::string Name() { return "string"; }
    static bool Test(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        return type == LUA_TNIL || type == LUA_TSTRING;
    }
    static std::string Check(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type == LUA_TNIL) {
            return {};
        }
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            lua_detail::ThrowArgumentError(L, idx, "string");
        }
        return To(L, idx);
    }
    static std::string To(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            return {};
        }
        size_t size = 0;
        const char* text = lua_tolstring(L, idx, &size);
        return std::string(text, size);
    }
    static void Push(lua_State* L, std::string_view value) { lua_detail::PushText(L, value); }
};

template <>
struct LuaStack<std::optional<std::string>> {
    static std::string Name() { return "string"; }
    static bool Test(lua_State* L, int idx) { return LuaStack<std::string>::Test(L, idx); }
    static std::optional<std::string> Check(lua_State* L, int idx) {
        if (lua_type(L, idx) == LUA_TNIL) {
            return std::nullopt;
        }
        return LuaStack<std::string>::Check(L, idx);
    }
    static std::optional<std::string> To(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            return std::nullopt;
        }
        return LuaStack<std::string>::To(L, idx);
    }
    static void Push(lua_State* L, const std::optional<std::string>& value) {
        if (value) {
            lua_detail::PushText(L, *value);
        } else {
            lua_pushnil(L);
        }
    }
};

// The text stays valid while the value is on the stack (a number is turned into its text in
// place, as the standard reads do).
template <>
struct LuaStack<const char*> {
    static std::string Name() { return "string"; }
    static bool Test(lua_State* L, int idx) { return LuaStack<std::string>::Test(L, idx); }
    static const char* Check(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type == LUA_TNIL) {
            return nullptr;
        }
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            lua_detail::ThrowArgumentError(L, idx, "string");
        }
        return lua_tostring(L, idx);
    }
    static const char* To(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, idx) : nullptr;
    }
    static void Push(lua_State* L, const char* value) {
        if (value == nullptr) {
            lua_pushnil(L);
        } else {
            lua_pushstring(L, value);
        }
    }
};

// A view of the script string, valid while the value is on the stack.
template <>
struct LuaStack<std::string_view> {
    static std::string Name() { return "string"; }
    static bool Test(lua_State* L, int idx) { return LuaStack<std::string>::Test(L, idx); }
    static std::string_view Check(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type != LUA_TNIL && type != LUA_TSTRING && type != LUA_TNUMBER) {
            lua_detail::ThrowArgumentError(L, idx, "string");
        }
        return To(L, idx);
    }
    static std::string_view To(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            return {};
        }
        size_t size = 0;
        const char* text = lua_tolstring(L, idx, &size);
        return std::string_view(text, size);
    }
    static void Push(lua_State* L, std::string_view value) { lua_detail::PushText(L, value); }
};

template <>
struct LuaStack<LuaByteBuffer> {
    static std::string Name() { return "string"; }
    static void Push(lua_State* L, const LuaByteBuffer& buffer) {
        lua_pushlstring(L, reinterpret_cast<const char*>(buffer.bytes.data()), buffer.bytes.size());
    }
};

template <>
struct LuaStack<void*> {
    static std::string Name() { return "userdata"; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TNIL || lua_type(L, idx) == LUA_TLIGHTUSERDATA;
    }
    static void* Check(lua_State* L, int idx) {
        if (!Test(L, idx)) {
            lua_detail::ThrowArgumentError(L, idx, "light userdata");
        }
        return lua_touserdata(L, idx);
    }
    static void* To(lua_State* L, int idx) { return lua_touserdata(L, idx); }
    static void Push(lua_State* L, void* value) { lua_pushlightuserdata(L, value); }
};

// ---- Script-side value types
// ---------------------------------------------------------------------

namespace lua_detail {

inline void SplitValue(const Vector2& v, double* f) {
    f[0] = v.x, f[1] = v.y;
}
inline void SplitValue(const Vector3& v, double* f) {
    f[0] = v.x, f[1] = v.y, f[2] = v.z;
}
inline void SplitValue(const Vector4& v, double* f) {
    f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w;
}
inline void SplitValue(const Quaternion& q, double* f) {
    f[0] = q.x, f[1] = q.y, f[2] = q.z, f[3] = q.w;
}
inline void SplitValue(const Color& c, double* f) {
    f[0] = c.r, f[1] = c.g, f[2] = c.b, f[3] = c.a;
}

inline float Component(double value) {
    return lua_numbers::FromNumber<float>(value);
}
inline void JoinValue(const double* f, Vector2& v) {
    v = {Component(f[0]), Component(f[1])};
}
inline void JoinValue(const double* f, Vector3& v) {
    v = {Component(f[0]), Component(f[1]), Component(f[2])};
}
inline void JoinValue(const double* f, Vector4& v) {
    v = {Component(f[0]), Component(f[1]), Component(f[2]), Component(f[3])};
}
inline void JoinValue(const double* f, Quaternion& q) {
    q = {Component(f[0]), Component(f[1]), Component(f[2]), Component(f[3])};
}
inline void JoinValue(const double* f, Color& c) {
    c = {Component(f[0]), Component(f[1]), Component(f[2]), Component(f[3])};
}

template <class T, LuaValueKind Kind, int N>
struct ValueStack {
    static std::string Name() { return ValueKindName(Kind); }
    static bool Test(lua_State* L, int idx) { return IsValueTable(L, idx, Kind); }
    // Value types are always read leniently: the numeric fields present, the type's defaults
    // for the others, and the default value for anything that is not a table.
    static T Check(lua_State* L, int idx) { return To(L, idx); }
    static T To(lua_State* L, int idx) {
        double fields[N];
        T value{};
        SplitValue(value, fields);
        ReadValueFields(L, idx, Kind, fields);
        JoinValue(fields, value);
        return value;
    }
    static void Push(lua_State* L, const T& value) {
        double fields[N];
        SplitValue(value, fields);
        PushValueTable(L, Kind, fields);
    }
};

}  // namespace lua_detail

template <>
struct LuaStack<Vector2> : lua_detail::ValueStack<Vector2, LuaValueKind::Vector2, 2> {};
template <>
struct LuaStack<Vector3> : lua_detail::ValueStack<Vector3, LuaValueKind::Vector3, 3> {};
template <>
struct LuaStack<Vector4> : lua_detail::ValueStack<Vector4, LuaValueKind::Vector4, 4> {};
template <>
struct LuaStack<Quaternion> : lua_detail::ValueStack<Quaternion, LuaValueKind::Quaternion, 4> {};
template <>
struct LuaStack<Color> : lua_detail::ValueStack<Color, LuaValueKind::Color, 4> {};

// A layer mask: a number or the runtime's LayerMask value.
template <>
struct LuaStack<LayerMask> {
    static std::string Name() { return "LayerMask"; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TNUMBER ||
               lua_detail::IsValueTable(L, idx, LuaValueKind::LayerMask);
    }
    static LayerMask Check(lua_State* L, int idx) { return To(L, idx); }
    static LayerMask To(lua_State* L, int idx) {
        double value = 0.0;
        if (lua_type(L, idx) == LUA_TNUMBER) {
            value = lua_tonumber(L, idx);
        } else {
            lua_detail::ReadValueFields(L, idx, LuaValueKind::LayerMask, &value);
        }
        return LayerMask(lua_numbers::FromNumber<int32_t>(value));
    }
    static void Push(lua_State* L, LayerMask mask) {
        const double value = mask.value;
        lua_detail::PushValueTable(L, LuaValueKind::LayerMask, &value);
    }
};

// ---- Enums
// ---------------------------------------------------------------------------------------

// The two per-type hooks of an enum: its type test and its push. The enum's registration
// installs them; until then the runtime's own enum objects serve.
template <class E>
struct LuaEnumSlots {
    static inline bool (*test)(lua_State* L, int idx) = nullptr;
    static inline void (*push)(lua_State* L, E value) = nullptr;
};

namespace lua_detail {

template <class E>
bool IsEnumObject(lua_State* L, int idx) {
    const EnumBox* box = ToEnumBox(L, idx);
    return box != nullptr && box->type == &BoundTypeOf<E>();
}

template <class E>
void PushEnumObject(lua_State* L, E value) {
    PushEnumValue(L, BoundTypeOf<E>(), static_cast<int64_t>(value));
}

}  // namespace lua_detail

template <class E>
struct LuaStack<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return BoundTypeOf<E>().name; }
    static bool Test(lua_State* L, int idx) {
        auto* test = LuaEnumSlots<E>::test;
        return test ? test(L, idx) : lua_detail::IsEnumObject<E>(L, idx);
    }
    static E Check(lua_State* L, int idx) {
        const lua_detail::EnumBox* box = lua_detail::ToEnumBox(L, idx);
        if (box == nullptr || !Test(L, idx)) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return Of(box->value);
    }
    static E To(lua_State* L, int idx) {
        const lua_detail::EnumBox* box = lua_detail::ToEnumBox(L, idx);
        return box != nullptr && box->type == &BoundTypeOf<E>() ? Of(box->value) : E{};
    }
    static void Push(lua_State* L, E value) {
        auto* push = LuaEnumSlots<E>::push;
        push ? push(L, value) : lua_detail::PushEnumObject(L, value);
    }

private:
    static E Of(int64_t value) {
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
    }
};

// ---- Arrays
// --------------------------------------------------------------------------------------

namespace lua_detail {

template <class T>
struct ArrayOpsOf {
    static size_t Size(const void* array) {
        return static_cast<const std::vector<T>*>(array)->size();
    }
    static void Get(lua_State* L, const void* array, size_t index) {
        const auto& elements = *static_cast<const std::vector<T>*>(array);
        LuaStack<T>::Push(L, static_cast<T>(elements[index]));
    }
    static void Set(lua_State* L, void* array, size_t index, int value) {
        (*static_cast<std::vector<T>*>(array))[index] = LuaStack<T>::Check(L, value);
    }
    static inline const ArrayOps kOps{&Size, &Get, &Set, "element"};
};

}  // namespace lua_detail

template <class T>
const BoundType& ArrayTypeOf() {
    static const BoundType& type = []() -> const BoundType& {
        BoundType& made = BoundTypeOf<std::vector<T>>();
        made.kind = BoundKind::Array;
        made.array = &lua_detail::ArrayOpsOf<T>::kOps;
        made.name = LuaStack<T>::Name() + "[]";
        return made;
    }();
    return type;
}

// Arrays: nil, a table read from index 1 in order, an array object of the same element type, or
// for byte arrays a string of raw bytes. Pushed as an array object (indexed from 0, with Length).
template <class T>
struct LuaStack<std::vector<T>> {
    static std::string Name() { return LuaStack<T>::Name() + "[]"; }
    static bool Test(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        if (type == LUA_TNIL || type == LUA_TTABLE || (kBytes && type == LUA_TSTRING)) {
            return true;
        }
        const lua_detail::ObjectBox* box = lua_detail::ToObjectBox(L, idx);
        return box != nullptr && box->type == &ArrayTypeOf<T>();
    }
    static std::vector<T> Check(lua_State* L, int idx) {
        std::vector<T> elements;
        if (!Read(L, idx, elements, true)) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return elements;
    }
    static std::vector<T> To(lua_State* L, int idx) {
        std::vector<T> elements;
        Read(L, idx, elements, false);
        return elements;
    }
    static void Push(lua_State* L, const std::vector<T>& elements) {
        PushShared(L, std::make_shared<std::vector<T>>(elements));
    }
    static void PushShared(lua_State* L, std::shared_ptr<std::vector<T>> elements) {
        if (!elements) {
            lua_pushnil(L);
            return;
        }
        void* pointer = elements.get();
        lua_detail::PushObjectBox(L, ArrayTypeOf<T>(), pointer, pointer, std::move(elements),
                                  false);
    }
    // The array object at idx, or nullptr.
    static std::vector<T>* ArrayAt(lua_State* L, int idx) {
        lua_detail::ObjectBox* box = lua_detail::ToObjectBox(L, idx);
        return box != nullptr && box->type == &ArrayTypeOf<T>()
                   ? static_cast<std::vector<T>*>(box->pointer)
                   : nullptr;
    }

private:
    static constexpr bool kBytes = std::is_same_v<T, uint8_t>;

    static bool Read(lua_State* L, int idx, std::vector<T>& elements, bool strict) {
        const int type = lua_type(L, idx);
        if (type == LUA_TNIL) {
            return true;
        }
        if constexpr (kBytes) {
            if (type == LUA_TSTRING) {
                size_t size = 0;
                const char* bytes = lua_tolstring(L, idx, &size);
                elements.assign(reinterpret_cast<const uint8_t*>(bytes),
                                reinterpret_cast<const uint8_t*>(bytes) + size);
                return true;
            }
        }
        if (type == LUA_TTABLE) {
            ReadTable(L, idx, elements, strict);
            return true;
        }
        if (const std::vector<T>* array = ArrayAt(L, idx)) {
            elements = *array;
            return true;
        }
        return false;
    }

    static void ReadTable(lua_State* L, int idx, std::vector<T>& elements, bool strict) {
        if (idx < 0 && idx > LUA_REGISTRYINDEX) {
            idx = lua_gettop(L) + idx + 1;
        }
        const size_t count = lua_objlen(L, idx);
        elements.reserve(count);
        for (size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i));
            try {
                elements.push_back(strict ? LuaStack<T>::Check(L, -1) : LuaStack<T>::To(L, -1));
            } catch (const LuaArgumentError&) {
                // Reported for the table's position, naming what the element was.
                const std::string got = lua_detail::TypeNameAt(L, -1);
                lua_pop(L, 1);
                throw LuaArgumentError(idx, Name(), "table holding a " + got);
            }
            lua_pop(L, 1);
        }
    }
};

template <class T>
struct LuaStack<std::shared_ptr<std::vector<T>>> {
    static std::string Name() { return LuaStack<std::vector<T>>::Name(); }
    static bool Test(lua_State* L, int idx) { return LuaStack<std::vector<T>>::Test(L, idx); }
    // An array object is shared, not copied; nil gives no array.
    static std::shared_ptr<std::vector<T>> Check(lua_State* L, int idx) {
        return Read(L, idx, true);
    }
    static std::shared_ptr<std::vector<T>> To(lua_State* L, int idx) { return Read(L, idx, false); }
    static void Push(lua_State* L, std::shared_ptr<std::vector<T>> elements) {
        LuaStack<std::vector<T>>::PushShared(L, std::move(elements));
    }

private:
    static std::shared_ptr<std::vector<T>> Read(lua_State* L, int idx, bool strict) {
        if (lua_type(L, idx) == LUA_TNIL) {
            return nullptr;
        }
        if (std::vector<T>* array = LuaStack<std::vector<T>>::ArrayAt(L, idx)) {
            return std::shared_ptr<std::vector<T>>(lua_detail::ToObjectBox(L, idx)->keeper, array);
        }
        return std::make_shared<std::vector<T>>(strict ? LuaStack<std::vector<T>>::Check(L, idx)
                                                       : LuaStack<std::vector<T>>::To(L, idx));
    }
};

// ---- Callbacks
// -----------------------------------------------------------------------------------

namespace lua_detail {
template <class Signature>
std::true_type CallbackProbe(const Callback<Signature>*);
std::false_type CallbackProbe(...);
}  // namespace lua_detail

// True for engine::Callback<...> and for the callback types derived from it.
template <class T>
inline constexpr bool kIsCallback =
    decltype(lua_detail::CallbackProbe(static_cast<T*>(nullptr)))::value;

// Per-type slots of a callback type, process-wide, which the host fills: the creator (a
// callback of T from a script function, an optional self table and the flag "with self"), the
// type test and the push. Until the host fills them the test passes nil and callback objects of
// exactly T, and the push makes such a callback object.
template <class T>
struct LuaCallbackSlots {
    using Creator = std::function<T(const std::shared_ptr<LuaFunction>& function,
                                    const std::shared_ptr<LuaTable>& self, bool withSelf)>;
    static inline Creator creator;
    static inline std::function<bool(lua_State* L, int idx)> test;
    static inline std::function<void(lua_State* L, const T& callback)> push;
};

namespace lua_detail {
// The run-time operations of callback type T (LuaCallbackOps.h).
template <class T>
const LuaCallbackOps& CallbackOpsOf();
}  // namespace lua_detail

template <class T>
const BoundType& CallbackTypeOf() {
    static const BoundType& type = []() -> const BoundType& {
        BoundType& made = BoundTypeOf<T>();
        made.kind = BoundKind::Callback;
        made.callback = &lua_detail::CallbackOpsOf<T>();
        // A callback type that says where scripts find it is named as scripts see it in every
        // message ("System.Action_int expected, got System.Action_string").
        if constexpr (requires {
                          { T::kTable } -> std::convertible_to<const char*>;
                          { T::kScriptName } -> std::convertible_to<const char*>;
                      }) {
            made.name = std::string(T::kTable) + "." + T::kScriptName;
        }
        return made;
    }();
    return type;
}

namespace lua_detail {

// The runtime's callback test: nil, or a callback object of exactly T.
template <class T>
bool TestCallbackObject(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNIL) {
        return true;
    }
    const ObjectBox* box = ToObjectBox(L, idx);
    return box != nullptr && box->type == &CallbackTypeOf<T>();
}

// The runtime's callback push: nil for an empty callback, else a callback object of T.
template <class T>
void PushCallbackObject(lua_State* L, const T& callback) {
    if (callback.empty()) {
        lua_pushnil(L);
        return;
    }
    auto copy = std::make_shared<T>(callback);
    T* pointer = copy.get();
    PushObjectBox(L, CallbackTypeOf<T>(), pointer, pointer, std::move(copy), false);
}

}  // namespace lua_detail

template <class T>
struct LuaStack<T, std::enable_if_t<kIsCallback<T>>> {
    static std::string Name() { return CallbackTypeOf<T>().name; }
    static bool Test(lua_State* L, int idx) {
        const auto& test = LuaCallbackSlots<T>::test;
        return test ? test(L, idx) : lua_detail::TestCallbackObject<T>(L, idx);
    }
    // nil gives no callback; a script function becomes a callback through the creator slot.
    static T Check(lua_State* L, int idx) {
        T callback;
        if (!Read(L, idx, callback)) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return callback;
    }
    static T To(lua_State* L, int idx) {
        T callback;
        Read(L, idx, callback);
        return callback;
    }
    static void Push(lua_State* L, const T& callback) {
        const auto& push = LuaCallbackSlots<T>::push;
        push ? push(L, callback) : lua_detail::PushCallbackObject(L, callback);
    }

private:
    static bool Read(lua_State* L, int idx, T& callback);
};

// ---- References to script functions and tables -----------------------------------------------

template <>
struct LuaStack<std::shared_ptr<LuaFunction>> {
    static std::string Name() { return "function"; }
    static bool Test(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        return type == LUA_TNIL || type == LUA_TFUNCTION;
    }
    static std::shared_ptr<LuaFunction> Check(lua_State* L, int idx);
    static std::shared_ptr<LuaFunction> To(lua_State* L, int idx);
    static void Push(lua_State* L, const std::shared_ptr<LuaFunction>& function);
};

template <>
struct LuaStack<std::shared_ptr<LuaTable>> {
    static std::string Name() { return "table"; }
    static bool Test(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        return type == LUA_TNIL || type == LUA_TTABLE;
    }
    static std::shared_ptr<LuaTable> Check(lua_State* L, int idx);
    static std::shared_ptr<LuaTable> To(lua_State* L, int idx);
    static void Push(lua_State* L, const std::shared_ptr<LuaTable>& table);
};

template <class T>
bool LuaStack<T, std::enable_if_t<kIsCallback<T>>>::Read(lua_State* L, int idx, T& callback) {
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL) {
        return true;
    }
    if (type == LUA_TFUNCTION) {
        const auto& creator = LuaCallbackSlots<T>::creator;
        if (!creator) {
            throw NullReferenceError(lua_texts::Format(lua_texts::kNoCreator, Name()));
        }
        callback = creator(LuaStack<std::shared_ptr<LuaFunction>>::Check(L, idx), nullptr, false);
        return true;
    }
    const lua_detail::ObjectBox* box = lua_detail::ToObjectBox(L, idx);
    if (box != nullptr && box->type == &CallbackTypeOf<T>()) {
        callback = *static_cast<const T*>(box->pointer);
        return true;
    }
    return false;
}

// Convenience: push any supported value.
template <class T>
void LuaPush(lua_State* L, const T& value) {
    LuaStack<std::decay_t<T>>::Push(L, value);
}

}  // namespace engine

// Callback objects by run-time type build on everything above.
#include "platform/lua/LuaCallbackOps.h"
// So do the generic collections.
#include "platform/lua/LuaCollections.h"
