/*
 * Keeps two process-wide maps: one from a name to its factory and type, one from a C++ type back
 * to its name. Registration fills both and must come before Create can find a type. Create makes a
 * component through the first map and stamps it with its factory and name; NameOf reads the second
 * and falls back to the demangled class name.
 */
#include "platform/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"

namespace engine {
namespace {

struct Entry {
    ComponentRegistry::Factory factory;
    const std::type_info* type;
};

struct RegistryState {
    // std::less<> lets a string_view be looked up without building a string, and the map's order
    // makes Names() come out sorted.
    std::map<std::string, Entry, std::less<>> by_name;
    std::unordered_map<std::type_index, std::string> by_type;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

std::string Demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so the pointer releases it with std::free.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && text) ? std::string(text.get()) : type.name();
    // Drop namespaces and nesting, keep template arguments whole.
    size_t cut = 0;
    // Only a :: outside angle brackets moves the cut: game::Slot<engine::Item> becomes
    // Slot<engine::Item>.
    int depth = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            cut = i + 2;
        }
    }
    return name.substr(cut);
}

}  // namespace

void ComponentRegistry::Register(std::string typeName, const std::type_info& type,
                                 Factory factory) {
    auto& state = State();
    // Copies the name here because the next line moves it away; with the two swapped, this map
    // would store a moved-from string.
    state.by_type[std::type_index(type)] = typeName;
    state.by_name[std::move(typeName)] = Entry{factory, &type};
}

std::shared_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    auto& state = State();
    auto it = state.by_name.find(typeName);
    if (it == state.by_name.end()) {
        return nullptr;
    }
    std::shared_ptr<Component> component = it->second.factory();
    if (component) {
        // Both are copied from the map entry, so the component keeps them even after Clear().
        component->factory_ = it->second.factory;
        component->type_name_ = it->first;
    }
    return component;
}

bool ComponentRegistry::Contains(std::string_view typeName) {
    return State().by_name.find(typeName) != State().by_name.end();
}

const std::type_info* ComponentRegistry::TypeOf(std::string_view typeName) {
    auto& state = State();
    auto it = state.by_name.find(typeName);
    return it == state.by_name.end() ? nullptr : it->second.type;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) {
    auto& state = State();
    auto it = state.by_type.find(std::type_index(type));
    if (it != state.by_type.end()) {
        return it->second;
    }
    return Demangled(type);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : State().by_name) {
        names.push_back(name);
    }
    return names;
}

void ComponentRegistry::Clear() {
    State().by_name.clear();
    State().by_type.clear();
}

}  // namespace engine
