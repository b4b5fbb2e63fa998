#include "platform/core/Object.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Objects may be made on loader threads, so the id table has its own lock.
struct IdTable {
    std::mutex mutex;
    std::unordered_map<int32_t, Object*> objects;
};

IdTable& Table() {
    static IdTable table;
    return table;
}

int32_t NextId() {
    static std::atomic<int32_t> next{0};
    int32_t id;
    do {
        id = next.fetch_add(1, std::memory_order_relaxed) + 1;
    } while (id == 0);  // wrapped around: 0 means "no object"
    return id;
}

}  // namespace

Object::Object() : instance_id_(NextId()) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.objects[instance_id_] = this;
}

Object::Object(std::string name) : Object() {
    name_ = std::move(name);
}

Object::~Object() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.objects.erase(instance_id_);
}

std::shared_ptr<Object> Object::FindByInstanceID(int32_t id) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(id);
    if (it == table.objects.end() || it->second->destroyed_) {
        return nullptr;
    }
    // The destructor erases under the same lock, so the object is still whole here; an object
    // whose last owner is going away yields an empty pointer.
    return it->second->weak_from_this().lock();
}

}  // namespace engine

namespace engine {
namespace {

// Main thread only, like everything that destroys engine objects.
std::vector<std::shared_ptr<Object>>& DestroyQueue() {
    static std::vector<std::shared_ptr<Object>> queue;
    return queue;
}

}  // namespace

void Object::Destroy(Object* object) {
    if (!IsAlive(object)) {
        return;
    }
    std::shared_ptr<Object> owned = object->weak_from_this().lock();
    if (!owned) {
        DestroyImmediate(object);  // nothing else owns it, so nothing can observe the delay
        return;
    }
    auto& queue = DestroyQueue();
    for (const auto& queued : queue) {
        if (queued == owned) {
            return;
        }
    }
    queue.push_back(std::move(owned));
}

void Object::DestroyImmediate(Object* object) {
    if (!IsAlive(object)) {
        return;
    }
    object->DestroyObject();
}

void Object::ProcessDestroyQueue() {
    // OnDestroy handlers may queue more; a bounded number of rounds keeps a handler that always
    // queues another object from stalling the frame (the rest go at the next frame's end).
    for (int round = 0; round < 16 && !DestroyQueue().empty(); ++round) {
        std::vector<std::shared_ptr<Object>> batch;
        batch.swap(DestroyQueue());
        for (const auto& object : batch) {
            DestroyImmediate(object.get());
        }
    }
}

void Object::ClearDestroyQueue() {
    DestroyQueue().clear();
}

}  // namespace engine
