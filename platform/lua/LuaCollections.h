// Generic collections as script objects, held by reference: a collection handed to the scripts
// is the host's own object (shared ownership), so a script that adds or removes an entry
// changes the host's collection, and the host's changes show in the script's object.
//
// A host container becomes a collection kind through CollectionTraits<C>; List, Dictionary and
// HashSet of platform/core/Collections.h are kinds for every element type, and another container
// (a host map with its own entry type) is adapted by specialising the traits with the dictionary
// or set shape below. One call, bind::Collection<C>(state, "List_string"), publishes a kind's
// class table in the module table open now:
//
//   list   Count, list[i] (from 0; read and write), Add(v), Remove(v) -> bool, RemoveAt(i),
//          Contains(v) -> bool, Clear(), GetEnumerator() -> (i, v) per step, New()
//   dict   Count, dict[k] (nil for a missing key; assigning nil removes it; members come before
//          keys of the same name, which TryGetValue reaches), Add(k, v) (refuses a key that is
//          there), Remove(k) -> bool, ContainsKey(k) -> bool, TryGetValue(k) -> v or nil, Clear(),
//          Keys and Values (array objects, copies), GetEnumerator() -> (k, v) per step, New()
//   set    Count, Add(v) -> bool, Remove(v) -> bool, Contains(v) -> bool, Clear(),
//          GetEnumerator() -> v per step, New()
//
// As arguments, a collection parameter takes nil, an object of its kind (by reference where the
// host holds a shared pointer, else a copy) or a script table (a new collection: lists and sets
// read from index 1 in order, dictionaries every pair); the type test of overload choice passes
// nil and objects of the kind only. Elements convert as LuaStack<T> converts them, so an element
// that is a value (a string array) reads as a copy. GetEnumerator walks a list by index as it is
// then, and a dictionary or set over the keys it held when the walk began.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Collections.h"
#include "platform/core/Errors.h"
#include "platform/lua/BoundType.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaObjects.h"
#include "platform/lua/LuaTexts.h"

namespace engine {

enum class CollectionKind { List, Dictionary, Set };

namespace gen = System::Collections::Generic;

template <class T>
struct CollectionTraits<gen::List<T>> {
    static constexpr bool kCollection = true;
    static constexpr CollectionKind kKind = CollectionKind::List;
    using Item = T;
};

// The dictionary shape: the script-side key and value types and the operations on them. An
// adapter of another map specialises CollectionTraits with the same members.
template <class K, class V>
struct CollectionTraits<gen::Dictionary<K, V>> {
    using C = gen::Dictionary<K, V>;
    static constexpr bool kCollection = true;
    static constexpr CollectionKind kKind = CollectionKind::Dictionary;
    using Key = K;
    using Value = V;
    static size_t Count(const C& c) { return c.size(); }
    static std::optional<V> Get(const C& c, const K& key) {
        const V* value = c.Find(key);
        return value ? std::optional<V>(*value) : std::nullopt;
    }
    static void Set(C& c, const K& key, V value) { c.Set(key, std::move(value)); }
    static bool Add(C& c, const K& key, V value) { return c.Add(key, std::move(value)); }
    static bool Remove(C& c, const K& key) { return c.Remove(key); }
    static bool Contains(const C& c, const K& key) { return c.Contains(key); }
    static void Clear(C& c) { c.clear(); }
    static std::vector<K> Keys(const C& c) { return c.Keys(); }
    static std::vector<V> Values(const C& c) { return c.Values(); }
};

template <class T>
struct CollectionTraits<gen::HashSet<T>> {
    using C = gen::HashSet<T>;
    static constexpr bool kCollection = true;
    static constexpr CollectionKind kKind = CollectionKind::Set;
    using Item = T;
    static size_t Count(const C& c) { return c.size(); }
    static bool Add(C& c, T item) { return c.insert(std::move(item)).second; }
    static bool Remove(C& c, const T& item) { return c.erase(item) != 0; }
    static bool Contains(const C& c, const T& item) { return c.contains(item); }
    static void Clear(C& c) { c.clear(); }
    static std::vector<T> Items(const C& c) { return std::vector<T>(c.begin(), c.end()); }
};

namespace lua_detail {

template <class C>
using Traits = CollectionTraits<C>;

template <class C>
C* CollectionAt(lua_State* L, int idx) {
    ObjectBox* box = ToObjectBox(L, idx);
    return box != nullptr && box->type == &BoundTypeOf<C>() ? static_cast<C*>(box->pointer)
                                                            : nullptr;
}

// A new collection from the script table at idx (its position made absolute first).
template <class C>
C CollectionFromTable(lua_State* L, int idx, bool strict) {
    if (idx < 0 && idx > LUA_REGISTRYINDEX) {
        idx = lua_gettop(L) + idx + 1;
    }
    C made;
    if constexpr (Traits<C>::kKind == CollectionKind::Dictionary) {
        using K = typename Traits<C>::Key;
        using V = typename Traits<C>::Value;
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            K key = strict ? LuaStack<K>::Check(L, -2) : LuaStack<K>::To(L, -2);
            V value = strict ? LuaStack<V>::Check(L, -1) : LuaStack<V>::To(L, -1);
            Traits<C>::Set(made, key, std::move(value));
            lua_pop(L, 1);
        }
    } else {
        using T = typename Traits<C>::Item;
        std::vector<T> items =
            strict ? LuaStack<std::vector<T>>::Check(L, idx) : LuaStack<std::vector<T>>::To(L, idx);
        if constexpr (Traits<C>::kKind == CollectionKind::List) {
            made.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        } else {
            for (T& item : items) {
                Traits<C>::Add(made, std::move(item));
            }
        }
    }
    return made;
}

}  // namespace lua_detail

// A collection by reference: the object itself is shared; nil gives none.
template <class C>
struct LuaStack<std::shared_ptr<C>, std::enable_if_t<CollectionTraits<C>::kCollection>> {
    static std::string Name() { return BoundTypeOf<C>().name; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TNIL || lua_detail::CollectionAt<C>(L, idx) != nullptr;
    }
    static std::shared_ptr<C> Check(lua_State* L, int idx) { return Read(L, idx, true); }
    static std::shared_ptr<C> To(lua_State* L, int idx) { return Read(L, idx, false); }
    static void Push(lua_State* L, const std::shared_ptr<C>& collection) {
        if (!collection) {
            lua_pushnil(L);
            return;
        }
        void* pointer = const_cast<std::remove_const_t<C>*>(collection.get());
        lua_detail::PushObjectBox(L, BoundTypeOf<C>(), pointer, pointer,
                                  std::const_pointer_cast<std::remove_const_t<C>>(collection),
                                  true);
    }

private:
    static std::shared_ptr<C> Read(lua_State* L, int idx, bool strict) {
        if (C* there = lua_detail::CollectionAt<C>(L, idx)) {
            return std::shared_ptr<C>(lua_detail::ToObjectBox(L, idx)->keeper, there);
        }
        const int type = lua_type(L, idx);
        if (type == LUA_TTABLE) {
            return std::make_shared<C>(lua_detail::CollectionFromTable<C>(L, idx, strict));
        }
        if (strict && type != LUA_TNIL) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return nullptr;
    }
};

// A collection by value (a host result or parameter held as a value): a copy either way.
template <class C>
struct LuaStack<C, std::enable_if_t<CollectionTraits<C>::kCollection>> {
    static std::string Name() { return BoundTypeOf<C>().name; }
    static bool Test(lua_State* L, int idx) {
        return LuaStack<std::shared_ptr<C>>::Test(L, idx);
    }
    static C Check(lua_State* L, int idx) {
        auto shared = LuaStack<std::shared_ptr<C>>::Check(L, idx);
        return shared ? C(*shared) : C();
    }
    static C To(lua_State* L, int idx) {
        auto shared = LuaStack<std::shared_ptr<C>>::To(L, idx);
        return shared ? C(*shared) : C();
    }
    static void Push(lua_State* L, const C& collection) {
        LuaStack<std::shared_ptr<C>>::Push(L, std::make_shared<C>(collection));
    }
};

}  // namespace engine
