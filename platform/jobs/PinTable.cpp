/*
 * Keeps blocks alive by storing one shared_ptr per pin in a process-wide map keyed by a rising
 * counter. Every entry point holds the same mutex while it touches the map. Pinning one block
 * twice gives two handles, and the block stays held until both are released.
 */
#include "platform/jobs/PinTable.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/core/Errors.h"

namespace engine {
namespace {

// Jobs may pin and release too, so the table has its own lock.
struct Pins {
    std::mutex mutex;
    uint64_t next = 1;
    std::unordered_map<uint64_t, std::shared_ptr<const void>> blocks;
};

Pins& Table() {
    static Pins pins;
    return pins;
}

}  // namespace

uint64_t PinTable::Pin(std::shared_ptr<const void> block) {
    if (!block) {
        throw NullReferenceError();
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const uint64_t handle = table.next++;
    table.blocks.emplace(handle, std::move(block));
    return handle;
}

bool PinTable::Release(uint64_t handle) {
    if (handle == 0) {
        return false;
    }
    // Declared before the lock guard, so it is destroyed after the mutex is unlocked. A last
    // reference dropped under the lock could deadlock if the block's destructor called back into
    // this table.
    std::shared_ptr<const void> released;  // freed outside the lock
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle);
    if (it == table.blocks.end()) {
        return false;
    }
    released = std::move(it->second);
    table.blocks.erase(it);
    return true;
}

std::shared_ptr<const void> PinTable::Target(uint64_t handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle);
    return it == table.blocks.end() ? nullptr : it->second;
}

int64_t PinTable::Count() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return static_cast<int64_t>(table.blocks.size());
}

}  // namespace engine
