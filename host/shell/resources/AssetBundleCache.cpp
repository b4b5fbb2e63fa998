/*
 * Keeps the entries in a linked list and points two hash maps at its nodes, one keyed by path and
 * one by bundle object. List iterators stay valid while other entries come and go, so the maps can
 * store them directly. Adding, changing or erasing an entry has to go through Index and Unindex,
 * which count the entries holding each bundle and remember the first of them.
 */
#include "host/shell/resources/AssetBundleCache.h"

#include "platform/assets/AssetBundle.h"

AssetBundleRef* AssetBundleCache::Find(const std::string& path) {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &it->second->ref;
}

const AssetBundleRef* AssetBundleCache::Find(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &it->second->ref;
}

const std::string* AssetBundleCache::PathOf(const engine::AssetBundle* bundle) const {
    if (bundle == nullptr) {
        return nullptr;
    }
    auto it = byBundle_.find(bundle);
    return it == byBundle_.end() ? nullptr : &it->second.first->path;
}

void AssetBundleCache::Index(Slot slot) {
    if (const engine::AssetBundle* bundle = slot->ref.assetBundle().get()) {
        // A new holder starts at 0 and the increment below makes it 1; for a bundle already
        // indexed, try_emplace changes nothing and only the count grows.
        auto it = byBundle_.try_emplace(bundle, Holder{slot, 0}).first;
        ++it->second.holders;  // an entry indexed earlier with the same bundle stays first
    }
}

void AssetBundleCache::Unindex(Slot slot) {
    const engine::AssetBundle* bundle = slot->ref.assetBundle().get();
    if (bundle == nullptr) {
        return;
    }
    auto it = byBundle_.find(bundle);
    if (it == byBundle_.end()) {
        return;
    }
    if (--it->second.holders == 0) {
        byBundle_.erase(it);
        return;
    }
    if (it->second.first != slot) {
        return;
    }
    // Another entry holding the same object becomes the first one. The engine loads a bundle
    // once, so only a cache that holds one object twice ever walks here.
    for (auto other = order_.begin(); other != order_.end(); ++other) {
        if (other != slot && other->ref.assetBundle().get() == bundle) {
            it->second.first = other;
            break;
        }
    }
}

AssetBundleRef& AssetBundleCache::Add(const std::string& path, AssetBundleRef ref) {
    Slot slot = order_.insert(order_.end(), Entry{path, std::move(ref)});
    // emplace does not replace an existing key, so a path added twice would leave the new list
    // entry out of reach of Find.
    byPath_.emplace(path, slot);
    Index(slot);
    return slot->ref;
}

void AssetBundleCache::SetBundle(const std::string& path,
                                 std::shared_ptr<engine::AssetBundle> bundle) {
    auto it = byPath_.find(path);
    if (it == byPath_.end()) {
        return;
    }
    // Unindex looks the entry up by the bundle it holds now, so it must run before the handle is
    // replaced.
    Unindex(it->second);
    it->second->ref.set_assetBundle(std::move(bundle));
    Index(it->second);
}

void AssetBundleCache::Erase(const std::string& path) {
    auto it = byPath_.find(path);
    if (it == byPath_.end()) {
        return;
    }
    Slot slot = it->second;
    byPath_.erase(it);
    Unindex(slot);
    order_.erase(slot);
}

void AssetBundleCache::EraseIf(const std::function<bool(const Entry&)>& remove) {
    for (auto slot = order_.begin(); slot != order_.end();) {
        if (!remove(*slot)) {
            ++slot;
            continue;
        }
        auto next = std::next(slot);
        // The path lives in the list node, so the node is erased last.
        byPath_.erase(slot->path);
        Unindex(slot);
        order_.erase(slot);
        slot = next;
    }
}
