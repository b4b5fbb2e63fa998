// The resource manager's bundle cache: absolute path -> AssetBundleRef, kept in insertion order
// (the order in which releases by bundle search and dumps list the entries), with constant-time
// lookup by path and by bundle object so a cached load costs the same however many are cached.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/shell/resources/AssetBundleRef.h"

class AssetBundleCache {
public:
    struct Entry {
        std::string path;
        AssetBundleRef ref;
    };

    // Null when the path is not cached. The pointer stays valid until that entry is erased.
    AssetBundleRef* Find(const std::string& path);
    const AssetBundleRef* Find(const std::string& path) const;
    bool Contains(const std::string& path) const { return Find(path) != nullptr; }
    // The path of the first entry whose bundle is this one; null for a null bundle or none.
    const std::string* PathOf(const engine::AssetBundle* bundle) const;

    // Adds an entry at the end; the path must not be cached yet.
    AssetBundleRef& Add(const std::string& path, AssetBundleRef ref);
    // Puts a bundle into an entry that has none (a load of that file after a failed one).
    void SetBundle(const std::string& path, std::shared_ptr<engine::AssetBundle> bundle);
    void Erase(const std::string& path);
    // Removes every entry the predicate selects, keeping the order of the others.
    void EraseIf(const std::function<bool(const Entry&)>& remove);

    size_t size() const { return order_.size(); }
    std::list<Entry>::const_iterator begin() const { return order_.begin(); }
    std::list<Entry>::const_iterator end() const { return order_.end(); }

private:
    using Slot = std::list<Entry>::iterator;
    void Index(Slot slot);
    void Unindex(Slot slot);

    std::list<Entry> order_;
    std::unordered_map<std::string, Slot> byPath_;
    struct Holder {
        Slot first;       // the entry a release by bundle finds
        int holders = 0;  // entries holding the bundle (1 unless a bundle is cached twice)
    };
    std::unordered_map<const engine::AssetBundle*, Holder> byBundle_;  // non-null bundles only
};
