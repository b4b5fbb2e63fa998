// A group's hash list map as a dictionary collection of the scripts: path -> [path, size, md5].
// A value set from a script must hold at least those three fields with the key as its path, so
// the map stays keyed by its entries' paths.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/hash/HashListMap.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaStack.h"

namespace engine {

template <>
struct CollectionTraits<DramSel::CarvoskRuntime::HashListMap> {
    using C = DramSel::CarvoskRuntime::HashListMap;
    using Entry = DramSel::CarvoskRuntime::HashEntry;
    static constexpr bool kCollection = true;
    static constexpr CollectionKind kKind = CollectionKind::Dictionary;
    using Key = std::string;
    using Value = std::vector<std::string>;

    static Value Fields(const Entry& entry) { return {entry->path, entry->size, entry->md5}; }
    static Entry ToEntry(const Key& key, const Value& fields) {
        if (fields.size() < 3 || fields[0] != key) {
            throw ArgumentError("a hash list entry is [path, size, md5] with its key as path: " +
                                key);
        }
        return std::make_shared<const DramSel::CarvoskRuntime::HashListLine>(
            DramSel::CarvoskRuntime::HashListLine{fields[0], fields[1], fields[2]});
    }

    static size_t Count(const C& c) { return c.size(); }
    static std::optional<Value> Get(const C& c, const Key& key) {
        const Entry entry = c.Find(key);
        return entry ? std::optional<Value>(Fields(entry)) : std::nullopt;
    }
    static void Set(C& c, const Key& key, const Value& value) { c.Set(ToEntry(key, value)); }
    static bool Add(C& c, const Key& key, const Value& value) {
        if (c.Contains(key)) {
            return false;
        }
        Set(c, key, value);
        return true;
    }
    static bool Remove(C& c, const Key& key) { return c.Remove(key); }
    static bool Contains(const C& c, const Key& key) { return c.Contains(key); }
    static void Clear(C& c) { c = C(); }
    static std::vector<Key> Keys(const C& c) {
        std::vector<Key> keys;
        c.ForEach([&](const Entry& entry) { keys.push_back(entry->path); });
        return keys;
    }
    static std::vector<Value> Values(const C& c) {
        std::vector<Value> values;
        c.ForEach([&](const Entry& entry) { values.push_back(Fields(entry)); });
        return values;
    }
};

}  // namespace engine
