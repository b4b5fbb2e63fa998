// The class table of a collection kind (LuaCollections.h has the members): one call per kind,
//
//   bind::Collection<System::Collections::Generic::List<std::string>>(state, "List_string");
//
// and a registry row per kind through CollectionWrap, whose name is a template argument:
//
//   Wrap(&CollectionWrap<List<std::string>, "List_string">::Register),
#pragma once

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaCollections.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine {

namespace lua_detail {

// Both texts take one argument through lua_texts::Format, so index 7 on a short list reads "list
// index 7 is out of range".
inline constexpr std::string_view kListIndex = "list index {0} is out of range";
inline constexpr std::string_view kKeyPresent = "the key {0} is already in the dictionary";

// True when the number at idx is a whole index below size.
inline bool ItemIndex(lua_State* L, int idx, size_t size, size_t& index) {
    // The type is tested strictly, since lua_tonumber would also accept a string such as "2" and
    // give 0 for anything it cannot convert.
    if (lua_type(L, idx) != LUA_TNUMBER) {
        return false;
    }
    const double value = lua_tonumber(L, idx);
    // The range is checked before the cast, because converting an out-of-range double to size_t is
    // undefined; the negated form also turns away NaN. With size 3, the numbers 0, 1 and 2 pass
    // and 3 does not.
    if (!(value >= 0.0 && value < static_cast<double>(size))) {
        return false;
    }
    index = static_cast<size_t>(value);
    // Comparing back rejects fractions: 1.5 is cut to 1, which differs from 1.5. The index is then
    // already written, so callers use it only on true.
    return static_cast<double>(index) == value;
}

// lua_tostring turns a number in the slot into a string in place, which does no harm here because
// the call ends with the throw. It answers null for values with no text form, and the type name
// stands in for those.
[[noreturn]] inline void ThrowListIndex(lua_State* L, int idx) {
    const char* text = lua_tostring(L, idx);
    throw LuaException(lua_texts::Format(kListIndex, text ? text : luaL_typename(L, idx)));
}

// The receiver check for the functions that read the Lua stack themselves. It throws C++
// exceptions, so those functions are registered through LuaGuard.
template <class C>
C& SelfAt(lua_State* L) {
    C* self = LuaStack<C*>::Check(L, 1);
    if (self == nullptr) {
        throw NullReferenceError();
    }
    return *self;
}

// Upvalue 1 of a walk's closure is the collection's userdata, put there by GetEnumerator after
// SelfAt has checked it, so it is cast without another test. Being an upvalue, it also keeps the
// userdata from being collected while the closure lives.
template <class C>
C& UpvalueCollection(lua_State* L) {
    return *static_cast<C*>(ToObjectBox(L, lua_upvalueindex(1))->pointer);
}

// ---- Lists

template <class C>
struct ListMembers {
    using T = typename CollectionTraits<C>::Item;

    static int Count(const C& self) { return static_cast<int>(self.size()); }
    static void Add(C& self, T item) { self.push_back(std::move(item)); }
    // Removes the first equal element only: from {1, 2, 1}, removing 1 leaves {2, 1}. False means
    // nothing matched and the list is unchanged.
    static bool Remove(C& self, const T& item) {
        auto found = std::find(self.begin(), self.end(), item);
        if (found == self.end()) {
            return false;
        }
        self.erase(found);
        return true;
    }
    static void RemoveAt(C& self, int index) {
        // Erasing at or past the end is undefined, so an index equal to the size is refused too.
        if (index < 0 || static_cast<size_t>(index) >= self.size()) {
            throw LuaException(lua_texts::Format(kListIndex, std::to_string(index)));
        }
        self.erase(self.begin() + index);
    }
    static bool Contains(const C& self, const T& item) {
        return std::find(self.begin(), self.end(), item) != self.end();
    }
    static void Clear(C& self) { self.clear(); }

    // A result of -1 means "not an item key" and lets ClassIndex carry on to its nil, while a
    // number that is no valid index raises an error instead of reading as nil.
    static int GetItem(lua_State* L, void* collection) {
        if (lua_type(L, 2) != LUA_TNUMBER) {
            return -1;
        }
        const C& self = *static_cast<const C*>(collection);
        size_t index = 0;
        if (!ItemIndex(L, 2, self.size(), index)) {
            ThrowListIndex(L, 2);
        }
        LuaStack<T>::Push(L, self[index]);
        return 1;
    }
    // Assignment replaces an existing element and never appends: on a list of 3, writing index 3
    // throws. The value is converted before the store, so a failed conversion leaves the old
    // element in place.
    static int SetItem(lua_State* L, void* collection) {
        if (lua_type(L, 2) != LUA_TNUMBER) {
            return -1;
        }
        C& self = *static_cast<C*>(collection);
        size_t index = 0;
        if (!ItemIndex(L, 2, self.size(), index)) {
            ThrowListIndex(L, 2);
        }
        self[index] = LuaStack<T>::Check(L, 3);
        return 0;
    }
    static inline const ItemOps kItems{&LuaGuardWith<&GetItem, void*>,
                                       &LuaGuardWith<&SetItem, void*>};

    // The walk: upvalue 2 is the next index.
    static int Step(lua_State* L) {
        // The size is read again at every step, so a list that shrinks during the walk ends it
        // early. Removing index 0 of {a, b, c} after the first step makes the next one read index
        // 1, which is now c.
        const C& self = UpvalueCollection<C>(L);
        const auto index = static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(2)));
        if (index >= self.size()) {
            // No results give a generic for loop a nil first value, which ends it.
            return 0;
        }
        lua_pushnumber(L, static_cast<lua_Number>(index + 1));
        lua_replace(L, lua_upvalueindex(2));
        lua_pushnumber(L, static_cast<lua_Number>(index));
        LuaStack<T>::Push(L, self[index]);
        return 2;
    }
    static int GetEnumerator(lua_State* L) {
        // Called for its check alone; the closure keeps the userdata, not the C++ reference.
        SelfAt<C>(L);
        // Drops extra arguments so that the object is at the top, followed by the start index:
        // lua_pushcclosure takes the top two values, in that order, as upvalues 1 and 2.
        lua_settop(L, 1);
        lua_pushnumber(L, 0);
        lua_pushcclosure(L, &LuaGuard<&Step>, 2);
        return 1;
    }
};

// ---- Dictionaries and sets: walked over a snapshot of their keys (upvalue 2, a table), with
// the next position in upvalue 3.

template <class C, class Visit>
int SnapshotStep(lua_State* L, Visit&& visit) {
    for (;;) {
        const int position = static_cast<int>(lua_tonumber(L, lua_upvalueindex(3)));
        lua_rawgeti(L, lua_upvalueindex(2), position);
        if (lua_isnil(L, -1)) {
            return 0;
        }
        // The position moves on before the visit, so a skipped key is not met again.
        lua_pushnumber(L, position + 1);
        lua_replace(L, lua_upvalueindex(3));
        if (const int results = visit(UpvalueCollection<C>(L)); results > 0) {
            return results;
        }
        // Clears the skipped key, so that a long run of removed entries does not grow the stack.
        lua_settop(L, 0);
    }
}

// Leaves one new table on the stack, filled from index 1 because SnapshotStep starts at position 1
// and takes the first nil as the end.
template <class Key>
void PushSnapshot(lua_State* L, const std::vector<Key>& keys) {
    lua_createtable(L, static_cast<int>(keys.size()), 0);
    int position = 1;
    for (const Key& key : keys) {
        LuaStack<Key>::Push(L, key);
        lua_rawseti(L, -2, position++);
    }
}

template <class C>
struct DictionaryMembers {
    using Tr = CollectionTraits<C>;
    using K = typename Tr::Key;
    using V = typename Tr::Value;

    static int Count(const C& self) { return static_cast<int>(Tr::Count(self)); }
    // Unlike assignment through SetItem, which overwrites, this throws when the key is there.
    static void Add(C& self, const K& key, V value) {
        if (!Tr::Add(self, key, std::move(value))) {
            throw ArgumentError(lua_texts::Format(kKeyPresent, LuaKeyText(key)));
        }
    }
    static bool Remove(C& self, const K& key) { return Tr::Remove(self, key); }
    static bool ContainsKey(const C& self, const K& key) { return Tr::Contains(self, key); }
    // (self, key) -> the value or nil.
    static int TryGetValue(lua_State* L) {
        // Registered as a raw function, so it checks its own argument count: the receiver and one
        // key.
        if (lua_gettop(L) != 2) {
            throw LuaException(
                lua_texts::Format(lua_texts::kNoOverload, std::to_string(lua_gettop(L))));
        }
        const C& self = SelfAt<C>(L);
        PushValue(L, Tr::Get(self, LuaStack<K>::Check(L, 2)));
        return 1;
    }
    static void Clear(C& self) { Tr::Clear(self); }
    static std::vector<K> Keys(const C& self) { return Tr::Keys(self); }
    static std::vector<V> Values(const C& self) { return Tr::Values(self); }

    static std::string LuaKeyText(const K& key) {
        // Only keys that convert implicitly to std::string are shown; an integer key appears as
        // "?" in the message.
        if constexpr (std::is_convertible_v<const K&, std::string>) {
            return std::string(key);
        } else {
            return "?";
        }
    }
    // Nil is excluded first because LuaStack<K>::Test may accept it for some key types, as it does
    // for shared collections.
    static bool KeyAt(lua_State* L, int idx) {
        return lua_type(L, idx) != LUA_TNIL && LuaStack<K>::Test(L, idx);
    }
    static int GetItem(lua_State* L, void* collection) {
        // A key of the wrong type gives -1, so the caller treats it as an unknown name; a
        // well-typed but missing key gives one result, nil.
        if (!KeyAt(L, 2)) {
            return -1;
        }
        PushValue(L, Tr::Get(*static_cast<const C*>(collection), LuaStack<K>::Check(L, 2)));
        return 1;
    }
    static int SetItem(lua_State* L, void* collection) {
        if (!KeyAt(L, 2)) {
            return -1;
        }
        C& self = *static_cast<C*>(collection);
        K key = LuaStack<K>::Check(L, 2);
        // Tested before the value is converted, so nil always removes, even where V could itself
        // be read from nil. Removing a missing key is no error.
        if (lua_isnil(L, 3)) {
            Tr::Remove(self, key);
        } else {
            Tr::Set(self, key, LuaStack<V>::Check(L, 3));
        }
        return 0;
    }
    static inline const ItemOps kItems{&LuaGuardWith<&GetItem, void*>,
                                       &LuaGuardWith<&SetItem, void*>};

    static void PushValue(lua_State* L, const std::optional<V>& value) {
        if (value) {
            LuaStack<V>::Push(L, *value);
        } else {
            lua_pushnil(L);
        }
    }
    static int Step(lua_State* L) {
        // The value is looked up at each step rather than stored in the snapshot, so a value
        // changed during the walk is seen as changed, while keys added meanwhile are not visited.
        return SnapshotStep<C>(L, [L](const C& self) {
            // stack: the key's script value
            auto value = Tr::Get(self, LuaStack<K>::To(L, -1));
            if (!value) {
                return 0;  // removed during the walk
            }
            LuaStack<V>::Push(L, *value);
            return 2;
        });
    }
    static int GetEnumerator(lua_State* L) {
        const C& self = SelfAt<C>(L);
        lua_settop(L, 1);
        PushSnapshot(L, Tr::Keys(self));
        lua_pushnumber(L, 1);
        lua_pushcclosure(L, &LuaGuard<&Step>, 3);
        return 1;
    }
};

template <class C>
struct SetMembers {
    using Tr = CollectionTraits<C>;
    using T = typename Tr::Item;

    static int Count(const C& self) { return static_cast<int>(Tr::Count(self)); }
    static bool Add(C& self, T item) { return Tr::Add(self, std::move(item)); }
    static bool Remove(C& self, const T& item) { return Tr::Remove(self, item); }
    static bool Contains(const C& self, const T& item) { return Tr::Contains(self, item); }
    static void Clear(C& self) { Tr::Clear(self); }

    static int Step(lua_State* L) {
        return SnapshotStep<C>(L, [L](const C& self) {
            // The item itself is already on the stack, so 1 returns it and 0 passes over an item
            // removed since the walk began.
            return Tr::Contains(self, LuaStack<T>::To(L, -1)) ? 1 : 0;
        });
    }
    static int GetEnumerator(lua_State* L) {
        const C& self = SelfAt<C>(L);
        lua_settop(L, 1);
        PushSnapshot(L, Tr::Items(self));
        lua_pushnumber(L, 1);
        lua_pushcclosure(L, &LuaGuard<&Step>, 3);
        return 1;
    }
};

// Registered without LuaGuard: a receiver of another kind counts as 0 instead of throwing. List
// traits have no Count, hence the separate branch.
template <class C>
int CollectionLength(lua_State* L) {
    const C* self = CollectionAt<C>(L, 1);
    size_t count = 0;
    if (self != nullptr) {
        if constexpr (CollectionTraits<C>::kKind == CollectionKind::List) {
            count = self->size();
        } else {
            count = CollectionTraits<C>::Count(*self);
        }
    }
    lua_pushnumber(L, static_cast<lua_Number>(count));
    return 1;
}

}  // namespace lua_detail

namespace bind {

// Publishes the class table of collection kind C under name in the module table open now.
template <class C>
void Collection(LuaState& state, const char* name) {
    static_assert(CollectionTraits<C>::kCollection, "not a collection kind");
    Class<C> table(state, name);
    BoundType& type = BoundTypeOf<C>();
    if constexpr (CollectionTraits<C>::kKind == CollectionKind::List) {
        using M = lua_detail::ListMembers<C>;
        table.template Function<SelfFn<&M::Add>>("Add")
            .template Function<SelfFn<&M::Remove>>("Remove")
            .template Function<SelfFn<&M::RemoveAt>>("RemoveAt")
            .template Function<SelfFn<&M::Contains>>("Contains")
            .template Function<SelfFn<&M::Clear>>("Clear")
            .template Property<&M::Count>("Count");
        // RegFunction adds to the class table that is open now, so these calls must stay between
        // the construction of table and table.End().
        state.RegFunction("GetEnumerator", &LuaGuard<&M::GetEnumerator>);
        // Connects list[i] to ClassIndex and ClassNewIndex. kItems is static, so the pointer stays
        // valid; sets leave items unset and have no item access.
        type.items = &M::kItems;
    } else if constexpr (CollectionTraits<C>::kKind == CollectionKind::Dictionary) {
        using M = lua_detail::DictionaryMembers<C>;
        table.template Function<SelfFn<&M::Add>>("Add")
            .template Function<SelfFn<&M::Remove>>("Remove")
            .template Function<SelfFn<&M::ContainsKey>>("ContainsKey")
            .template Function<SelfFn<&M::Clear>>("Clear")
            .template Property<&M::Count>("Count")
            .template Property<&M::Keys>("Keys")
            .template Property<&M::Values>("Values");
        state.RegFunction("TryGetValue", &LuaGuard<&M::TryGetValue>);
        state.RegFunction("GetEnumerator", &LuaGuard<&M::GetEnumerator>);
        type.items = &M::kItems;
    } else {
        using M = lua_detail::SetMembers<C>;
        table.template Function<SelfFn<&M::Add>>("Add")
            .template Function<SelfFn<&M::Remove>>("Remove")
            .template Function<SelfFn<&M::Contains>>("Contains")
            .template Function<SelfFn<&M::Clear>>("Clear")
            .template Property<&M::Count>("Count");
        state.RegFunction("GetEnumerator", &LuaGuard<&M::GetEnumerator>);
    }
    if constexpr (std::is_default_constructible_v<C>) {
        table.template New<Ctor<>>();
    }
    table.ToString();
    // "#" on the object: its count.
    lua_State* L = state.L();
    lua_pushliteral(L, "__len");
    lua_pushcfunction(L, &lua_detail::CollectionLength<C>);
    // Relies on the class table being on top of the stack before the two pushes, which holds only
    // until End.
    lua_rawset(L, -3);
    table.End();
}

// The name of a registry row, as a template argument.
template <size_t N>
struct RowName {
    char text[N];
    // Not explicit, so a string literal converts to it in a template argument list. N counts the
    // closing zero: "List_string" gives 12, and text can be passed on as a C string.
    constexpr RowName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

}  // namespace bind

// A registry row for collection kind C: Wrap(&CollectionWrap<C, "List_string">::Register).
template <class C, bind::RowName Name>
struct CollectionWrap {
    static void Register(LuaState& state) { bind::Collection<C>(state, Name.text); }
};

}  // namespace engine
