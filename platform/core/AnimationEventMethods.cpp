/*
 * Keeps one process-wide list of published methods and calls those that match an event's function
 * name. Publish in the header wraps a typed method and passes it to Add; Deliver looks up one
 * entry per component through Find, and Publishes runs the same lookup without calling anything.
 * Since the lookup runs from the newest entry back, the order of publishing decides which method
 * wins when a base and a derived type share a name.
 */
#include "platform/core/AnimationEventMethods.h"

#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

struct Entry {
    std::type_index type;
    std::string name;
    bool (*matches)(const Component&);
    AnimationEventMethods::Invoke invoke;
};

std::vector<Entry>& Table() {
    static std::vector<Entry> table;
    return table;
}

// The most recently published entry of that name that the component's type matches.
const Entry* Find(const Component& component, std::string_view name) {
    // The returned pointer leads into the vector, so it holds only until the next Add or Clear.
    const auto& table = Table();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->name == name && it->matches(component)) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace

void AnimationEventMethods::Add(std::type_index type, std::string name, Matches matches,
                                Invoke invoke) {
    auto& table = Table();
    // Erasing before appending moves a republished name to the end, where it takes precedence over
    // entries of related types.
    std::erase_if(table, [&](const Entry& e) { return e.type == type && e.name == name; });
    table.push_back(Entry{type, std::move(name), matches, std::move(invoke)});
}

int AnimationEventMethods::Deliver(SceneObject& object, const AnimationEvent& event) {
    // A method may add or destroy components: walk a copy, skip the destroyed.
    const std::vector<std::shared_ptr<Component>> components = object.components();
    int delivered = 0;
    for (const auto& component : components) {
        if (!component || component->IsDestroyed()) {
            continue;
        }
        const Entry* entry = Find(*component, event.functionName);
        if (entry == nullptr) {
            continue;
        }
        const Invoke invoke = entry->invoke;  // the table may change inside the call
        // Counted before the call, so a method that throws is still included in the result.
        ++delivered;
        try {
            invoke(*component, event);
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("animation event '" + event.functionName + "' threw an unknown exception");
        }
    }
    return delivered;
}

bool AnimationEventMethods::Publishes(const Component& component, std::string_view name) {
    return Find(component, name) != nullptr;
}

void AnimationEventMethods::Clear() {
    Table().clear();
}

}  // namespace engine
