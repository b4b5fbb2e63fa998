// One value in a pinned box of the managed heap: the box stays alive at a fixed address from
// Create until Dispose. A plain value; copies share the box and one owner disposes it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/PinTable.h"

namespace KVRS::Rendering {

template <class T>
struct PinnedReference {
    static_assert(std::is_trivially_copyable_v<T>, "the container family holds plain values");

    uint64_t handle = 0;  // pin of the box; 0 while not created
    T* ptr = nullptr;     // the value inside the box

    // A box holding the default value of T; called once, on an empty reference.
    void Create() {
        engine::ManagedArray<T> box(1);
        handle = engine::PinTable::Pin(box.pinTarget());
        ptr = box.data();
    }

    bool IsCreated() const { return ptr != nullptr; }
    T value() const {
        CheckNull();
        return *ptr;
    }
    void set_value(const T& v) const {
        CheckNull();
        *ptr = v;
    }
    T* valuePtr() const { return ptr; }

    // Checks only with container safety switched on.
    void CheckNull() const {
        if constexpr (engine::kContainerSafety) {
            if (ptr == nullptr) {
                throw engine::NullReferenceError();
            }
        }
    }

    void Dispose() {
        engine::PinTable::Release(handle);
        handle = 0;
        ptr = nullptr;
    }
};

}  // namespace KVRS::Rendering
