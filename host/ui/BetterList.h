// A growable array list that exposes its storage: `buffer` (none until the first addition; its
// length is the capacity, which doubles from 32) and `size`, the elements in use. Callers may
// read both directly and iterate without an enumerator. Main thread only.
//
// The empty value of T is the value-initialised T (the null pointer or handle for object
// types). Contains and IndexOf never match a stored empty object (pointer, shared pointer or
// handle); Remove compares with plain ==, under which two empty objects are equal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

namespace better_list_detail {

template <class T>
inline constexpr bool kIsObject = std::is_pointer_v<T>;
template <class T>
inline constexpr bool kIsObject<std::shared_ptr<T>> = true;
template <class T>
inline constexpr bool kIsObject<engine::Handle<T>> = true;

// The element's own equality: an empty stored object matches nothing.
template <class T>
bool OwnEquals(const T& stored, const T& item) {
    if constexpr (kIsObject<T>) {
        if (stored == T{}) {
            return false;
        }
    }
    return stored == item;
}

}  // namespace better_list_detail

template <class T>
class BetterList {
public:
    // Positive when left belongs after right.
    using CompareFunc = engine::Callback<int32_t(const T& left, const T& right)>;

    std::shared_ptr<std::vector<T>> buffer;
    int32_t size = 0;

    int32_t capacity() const { return buffer ? static_cast<int32_t>(buffer->size()) : 0; }

    void Add(T item) {
        if (!buffer || size == capacity()) {
            AllocateMore();
        }
        (*buffer)[size++] = std::move(item);
    }

    // Inserts before index when 0 <= index < size; any other index appends. Grows first when
    // there is no storage or it is full, also when the insert then appends.
    void Insert(int32_t index, T item) {
        if (!buffer || size == capacity()) {
            AllocateMore();
        }
        if (index >= 0 && index < size) {
            auto& slots = *buffer;
            for (int32_t i = size; i > index; --i) {
                slots[i] = std::move(slots[i - 1]);
            }
            slots[index] = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    bool Contains(const T& item) const { return IndexOf(item) != -1; }

    int32_t IndexOf(const T& item) const {
        if (!buffer) {
            return -1;
        }
        for (int32_t i = 0; i < size; ++i) {
            if (better_list_detail::OwnEquals((*buffer)[i], item)) {
                return i;
            }
        }
        return -1;
    }

    bool Remove(const T& item) {
        if (!buffer) {
            return false;
        }
        for (int32_t i = 0; i < size; ++i) {
            if ((*buffer)[i] == item) {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    void RemoveAt(int32_t index) {
        if (!buffer || index < 0 || index >= size) {
            return;
        }
        auto& slots = *buffer;
        --size;
        slots[index] = T{};
        for (int32_t i = index; i < size; ++i) {
            slots[i] = std::move(slots[i + 1]);
        }
        slots[size] = T{};
    }

    // The last element, taken out; the empty value when there is none.
    T Pop() {
        if (!buffer || size == 0) {
            return T{};
        }
        --size;
        T item = std::move((*buffer)[size]);
        (*buffer)[size] = T{};
        return item;
    }

    // Storage of exactly `size` elements; an empty list drops its storage.
    void Trim() {
        if (size > 0) {
            if (size < capacity()) {
                // Copied: an earlier ToArray may have handed the old storage out.
                buffer = std::make_shared<std::vector<T>>(buffer->begin(), buffer->begin() + size);
            }
        } else {
            buffer.reset();
        }
    }

    // Trim, then the storage itself (not a copy); none for an empty list.
    std::shared_ptr<std::vector<T>> ToArray() {
        Trim();
        return buffer;
    }

    // Size 0; the storage and the old elements in it stay.
    void Clear() { size = 0; }
    // Size 0 and no storage.
    void Release() {
        size = 0;
        buffer.reset();
    }

    // The storage slot itself; bounded by the capacity only (keep i below size). Raises the
    // index failure at or beyond the capacity.
    T& operator[](int32_t i) { return Slot(i); }
    const T& operator[](int32_t i) const { return const_cast<BetterList*>(this)->Slot(i); }

    // Yields the elements from index 0 while the index is below size, reading size afresh at
    // every step; nothing when there was no storage at the start. Reset is not supported.
    class Enumerator {
    public:
        bool MoveNext() {
            if (!started_) {
                started_ = true;
                if (!list_->buffer) {
                    done_ = true;
                }
            }
            if (done_ || index_ >= list_->size) {
                done_ = true;
                return false;
            }
            current_ = index_++;
            return true;
        }
        T& Current() const { return (*list_)[current_]; }
        [[noreturn]] void Reset() { throw engine::NotSupportedError(); }

    private:
        friend class BetterList;
        explicit Enumerator(BetterList* list) : list_(list) {}

        BetterList* list_;
        int32_t index_ = 0;
        int32_t current_ = -1;
        bool started_ = false;
        bool done_ = false;
    };
    Enumerator GetEnumerator() { return Enumerator(this); }

    // A bubble sort that starts each pass just before where the last one first swapped;
    // elements that compare as 0 keep their order.
    void Sort(const CompareFunc& comparer) {
        if (!buffer) {
            return;
        }
        auto& slots = *buffer;
        const int32_t last = size - 1;
        int32_t start = 0;
        bool changed = true;
        while (changed) {
            changed = false;
            for (int32_t i = start; i < last; ++i) {
                if (comparer.Invoke(slots[i], slots[i + 1]) > 0) {
                    std::swap(slots[i], slots[i + 1]);
                    changed = true;
                } else if (!changed) {
                    start = i == 0 ? 0 : i - 1;
                }
            }
        }
    }

    // Doubles the capacity (at least 32), keeping the elements.
    void AllocateMore() {
        const int32_t grown = buffer ? std::max(capacity() * 2, kMinCapacity) : kMinCapacity;
        auto next = std::make_shared<std::vector<T>>(static_cast<size_t>(grown));
        if (buffer && size > 0) {
            std::copy(buffer->begin(), buffer->end(), next->begin());  // see Trim
        }
        buffer = std::move(next);
    }

private:
    static constexpr int32_t kMinCapacity = 32;

    T& Slot(int32_t i) {
        if (i < 0 || i >= capacity()) {
            throw engine::IndexOutOfRangeError();
        }
        return (*buffer)[static_cast<size_t>(i)];
    }
};
