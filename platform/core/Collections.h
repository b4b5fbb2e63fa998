// The language library's generic collections as the host holds them: a list (a vector), a
// dictionary that keeps its keys in the order they first came, and a set. Host code shares them
// through std::shared_ptr, and the scripts get that same object (platform/lua/LuaCollections.h),
// so a change made on either side is seen by the other.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace System::Collections::Generic {

template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    List() = default;
    explicit List(std::vector<T> items) : std::vector<T>(std::move(items)) {}
};

// Keys in insertion order; setting a key that is there replaces its value in place, removing
// one keeps the order of the rest.
template <class K, class V>
class Dictionary {
public:
    using Entry = std::pair<K, V>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) {
            Set(entry.first, entry.second);
        }
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const V* Find(const K& key) const {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    V* Find(const K& key) {
        auto found = index_.find(key);
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    bool Contains(const K& key) const { return index_.contains(key); }
    // Adds or replaces.
    void Set(const K& key, V value) {
        if (V* there = Find(key)) {
            *there = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    // False, changing nothing, when the key is there.
    bool Add(const K& key, V value) {
        if (Contains(key)) {
            return false;
        }
        Set(key, std::move(value));
        return true;
    }
    bool Remove(const K& key) {
        auto found = index_.find(key);
        if (found == index_.end()) {
            return false;
        }
        const std::size_t at = found->second;
        index_.erase(found);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < entries_.size(); ++i) {
            index_[entries_[i].first] = i;
        }
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            values.push_back(entry.second);
        }
        return values;
    }

    bool operator==(const Dictionary& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};

// Ordered by value, so a walk over it is the same every run.
template <class T>
class HashSet : public std::set<T> {
public:
    using std::set<T>::set;
};

}  // namespace System::Collections::Generic
