// A native hash map of plain keys and values with open addressing (linear probing) and a fixed
// capacity per table. The owner adds, looks up and removes on one thread and the map grows as
// needed; a parallel writer lets many workers add at once into the capacity given up front.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/JobsTexts.h"
#include "platform/jobs/NativeHash.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/jobs/TextFormat.h"

namespace engine {

template <class K, class V, class Hash = NativeHash<K>>
class NativeParallelHashMap {
    static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>,
                  "native containers hold plain values");

    // Slot states. Writers claim an empty slot by compare-and-swap to Busy, fill it, and
    // publish it with a release store of Full; readers of a Busy slot wait for it.
    enum : uint32_t { kEmpty = 0, kBusy = 1, kFull = 2, kRemoved = 3 };

    struct Header {
        uint32_t* states;
        K* keys;
        V* values;
        uint32_t mask;     // slot count - 1; the slot count is a power of two
        int32_t capacity;  // most entries before the table must grow
        int32_t count;     // advanced atomically by parallel writers
        Allocator allocator;
    };

public:
    NativeParallelHashMap() = default;

    NativeParallelHashMap(int32_t capacity, Allocator allocator) {
        if (capacity < 0) {
            throw ArgumentError(jobs_texts::kBadLength);
        }
        auto* header = static_cast<Header*>(
            NativeMemory::Allocate(sizeof(Header), alignof(Header), allocator));
        *header = Header{nullptr, nullptr, nullptr, 0, 0, 0, allocator};
        header_ = header;
        try {
            AllocateTable(*header_, capacity);
        } catch (...) {
            NativeMemory::Free(header_, allocator);
            header_ = nullptr;
            throw;
        }
    }

    bool IsCreated() const { return header_ != nullptr; }
    int32_t Count() const { return header_->count; }
    int32_t Capacity() const { return header_->capacity; }

    // Adds the entry unless the key is present (then false and nothing changes).
    bool TryAdd(const K& key, const V& value) {
        int32_t free = -1;
        if (Find(*header_, key, &free) >= 0) {
            return false;
        }
        if (header_->count >= header_->capacity) {
            Grow();
            Find(*header_, key, &free);
        }
        Header& h = *header_;
        h.keys[free] = key;
        h.values[free] = value;
        State(h, free).store(kFull, std::memory_order_release);
        ++h.count;
        return true;
    }

    bool TryGetValue(const K& key, V& value) const {
        const int32_t slot = Find(*header_, key, nullptr);
        if (slot < 0) {
            return false;
        }
        value = header_->values[slot];
        return true;
    }

    bool ContainsKey(const K& key) const { return Find(*header_, key, nullptr) >= 0; }

    bool Remove(const K& key) {
        const int32_t slot = Find(*header_, key, nullptr);
        if (slot < 0) {
            return false;
        }
        State(*header_, slot).store(kRemoved, std::memory_order_relaxed);
        --header_->count;
        return true;
    }

    void Clear() {
        std::memset(header_->states, 0,
                    (static_cast<size_t>(header_->mask) + 1) * sizeof(uint32_t));
        header_->count = 0;
    }

    class ParallelWriter {
    public:
        ParallelWriter() = default;

        // Adds the entry unless the key is present; raises InvalidOperationError when the map
        // already holds its capacity (a parallel writer never grows the table).
        bool TryAdd(const K& key, const V& value) const {
            auto copy = [&value] { return value; };
            return Insert(key, copy).second;
        }

        // Insert-if-absent in one step per key: the first caller for `key` claims its slot and
        // runs make() (once per key), every other caller for that key waits until the value is
        // published and returns it. A look-up followed by TryAdd would let the losers of a race
        // run make() too. Raises InvalidOperationError when a new key meets a full map; when
        // make() throws, the slot is given back and the error propagates.
        template <class Make>
        V GetOrAdd(const K& key, Make&& make) const {
            return Insert(key, make).first;
        }

    private:
        // The probe both writers share: the value stored for `key` and whether this call
        // stored it.
        template <class Make>
        std::pair<V, bool> Insert(const K& key, Make& make) const {
            Header& h = *header_;
            const uint32_t start = Hash{}(key);
            for (uint32_t step = 0; step <= h.mask; ++step) {
                const auto slot = static_cast<int32_t>((start + step) & h.mask);
                auto state = State(h, slot);
                for (;;) {
                    uint32_t seen = state.load(std::memory_order_acquire);
                    if (seen == kEmpty) {
                        if (!state.compare_exchange_weak(seen, kBusy, std::memory_order_acq_rel)) {
                            continue;
                        }
                        if (AtomicIncrement(h.count) > h.capacity) {
                            AtomicDecrement(h.count);
                            state.store(kEmpty, std::memory_order_release);
                            ThrowFull(h);
                        }
                        V value;
                        try {
                            value = make();
                        } catch (...) {
                            AtomicDecrement(h.count);
                            state.store(kEmpty, std::memory_order_release);
                            throw;
                        }
                        h.keys[slot] = key;
                        h.values[slot] = value;
                        state.store(kFull, std::memory_order_release);
                        return {value, true};
                    }
                    if (seen == kBusy) {
                        std::this_thread::yield();
                        continue;
                    }
                    if (seen == kFull && h.keys[slot] == key) {
                        return {h.values[slot], false};
                    }
                    break;  // another key, or a removed entry: probe on
                }
            }
            ThrowFull(h);
        }

        friend class NativeParallelHashMap;
        explicit ParallelWriter(Header* header) : header_(header) {}
        Header* header_ = nullptr;
    };

    ParallelWriter AsParallelWriter() const { return ParallelWriter(header_); }

    void Dispose() {
        if (header_ == nullptr) {
            return;
        }
        FreeTable(*header_);
        NativeMemory::Free(header_, header_->allocator);
        header_ = nullptr;
    }

private:
    static std::atomic_ref<uint32_t> State(const Header& h, int32_t slot) {
        return std::atomic_ref<uint32_t>(h.states[slot]);
    }

    [[noreturn]] static void ThrowFull(const Header& h) {
        throw InvalidOperationError(
            FillPlaceholders(jobs_texts::kHashMapFull, {std::to_string(h.capacity)}));
    }

    // Slots are at least twice the capacity, so a probe always meets an empty slot.
    static void AllocateTable(Header& h, int32_t capacity) {
        if (capacity > (1 << 29)) {
            throw ArgumentError(jobs_texts::kBadLength);
        }
        uint32_t slots = 8;
        while (slots < 2u * static_cast<uint32_t>(capacity)) {
            slots *= 2;
        }
        const Allocator a = h.allocator;
        Header fresh = h;
        fresh.states = static_cast<uint32_t*>(
            NativeMemory::Allocate(int64_t{slots} * sizeof(uint32_t), alignof(uint32_t), a));
        try {
            fresh.keys =
                static_cast<K*>(NativeMemory::Allocate(int64_t{slots} * sizeof(K), alignof(K), a));
            fresh.values =
                static_cast<V*>(NativeMemory::Allocate(int64_t{slots} * sizeof(V), alignof(V), a));
        } catch (...) {
            NativeMemory::Free(fresh.keys, a);
            NativeMemory::Free(fresh.states, a);
            throw;
        }
        std::memset(fresh.states, 0, slots * sizeof(uint32_t));
        fresh.mask = slots - 1;
        fresh.capacity = capacity;
        fresh.count = 0;
        h = fresh;
    }

    static void FreeTable(Header& h) {
        NativeMemory::Free(h.values, h.allocator);
        NativeMemory::Free(h.keys, h.allocator);
        NativeMemory::Free(h.states, h.allocator);
    }

    // The slot holding `key`, or -1; `free` receives the first slot a new entry may take.
    static int32_t Find(const Header& h, const K& key, int32_t* free) {
        if (free != nullptr) {
            *free = -1;
        }
        const uint32_t start = Hash{}(key);
        for (uint32_t step = 0; step <= h.mask; ++step) {
            const auto slot = static_cast<int32_t>((start + step) & h.mask);
            const uint32_t state = State(h, slot).load(std::memory_order_acquire);
            if (state == kEmpty) {
                if (free != nullptr && *free < 0) {
                    *free = slot;
                }
                return -1;
            }
            if (state == kRemoved) {
                if (free != nullptr && *free < 0) {
                    *free = slot;
                }
            } else if (state == kFull && h.keys[slot] == key) {
                return slot;
            }
        }
        return -1;
    }

    void Grow() {
        Header old = *header_;
        const int32_t capacity = old.capacity < 4 ? 8 : old.capacity * 2;
        AllocateTable(*header_, capacity);
        Header& h = *header_;
        for (uint32_t slot = 0; slot <= old.mask; ++slot) {
            if (old.states[slot] != kFull) {
                continue;
            }
            int32_t free = -1;
            Find(h, old.keys[slot], &free);
            h.keys[free] = old.keys[slot];
            h.values[free] = old.values[slot];
            h.states[free] = kFull;
            ++h.count;
        }
        FreeTable(old);
    }

    Header* header_ = nullptr;
};

}  // namespace engine
