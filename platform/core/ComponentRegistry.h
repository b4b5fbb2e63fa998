// Component types by name, for scene and prefab loaders, Instantiate and scripts. Types are
// registered by explicit calls from start-up code (no static constructors).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
public:
    using Factory = std::shared_ptr<Component> (*)();

    template <class T>
    static void Register(std::string typeName) {
        Register(std::move(typeName), typeid(T),
                 []() -> std::shared_ptr<Component> { return std::make_shared<T>(); });
    }
    // Registering a name again replaces its factory (the newest registration wins).
    static void Register(std::string typeName, const std::type_info& type, Factory factory);

    // A new component of that type (not on an object yet), or null for an unknown name.
    static std::shared_ptr<Component> Create(std::string_view typeName);
    static bool Contains(std::string_view typeName);
    // The C++ type a name makes, or null for an unknown name.
    static const std::type_info* TypeOf(std::string_view typeName);
    // The registered name of a C++ type, or its class name without namespaces.
    static std::string NameOf(const std::type_info& type);
    static std::vector<std::string> Names();

    // Forgets every registration (tests only).
    static void Clear();
};

}  // namespace engine
