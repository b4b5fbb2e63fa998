/*
 * Holds the process-wide registry of type descriptors: a deque owns them and a map finds them by
 * type_index. Make numbers them in creation order, and nothing is removed, so pointers and indices
 * stay valid while the static table lives.
 */
#include "platform/lua/BoundType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Types are made on the state-preparation worker and on the main thread, so the table is locked.
struct TypeTable {
    std::mutex mutex;
    std::deque<BoundType> types;  // stable addresses
    std::unordered_map<std::type_index, BoundType*> byType;
};

TypeTable& Table() {
    static TypeTable table;
    return table;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is kept in its mangled form.
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

}  // namespace

const BoundType* BoundType::Find(std::type_index type) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.byType.find(type);
    return it == table.byType.end() ? nullptr : it->second;
}

uint32_t BoundType::Count() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return static_cast<uint32_t>(table.types.size());
}

BoundType& BoundType::Make(std::type_index type, BoundKind kind, const char* mangled) {
    std::string name = Demangle(mangled);
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // A repeated request gets the existing descriptor unchanged; the kind and name passed now are
    // ignored.
    if (auto it = table.byType.find(type); it != table.byType.end()) {
        return *it->second;
    }
    BoundType& made = table.types.emplace_back(type);
    // Read after the append, so the first type gets 0 and each index equals its deque position.
    made.index = static_cast<uint32_t>(table.types.size() - 1);
    made.kind = kind;
    made.name = std::move(name);
    table.byType.emplace(type, &made);
    return made;
}

}  // namespace engine
