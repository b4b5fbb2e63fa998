// Member lists of host types for the scripts' debug dump: each type's public fields and
// properties (the members its class binding publishes), in declaration order, marked field or
// property, obsolete, and whether reading needs index arguments. C++ has no reflection, so a
// type's list is registered once, from start-up code, beside its binding.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

struct ObMember {
    std::string name;
    bool isProperty = false;
    bool obsolete = false;  // inherited marks included
    bool indexed = false;   // a property that needs index arguments
    // The value's text, or nothing for a missing value.
    std::function<std::optional<std::string>(const void* object)> read;
};

struct ObTypeInfo {
    std::string fullName;
    std::vector<ObMember> members;
};

class ObMemberList {
public:
    template <class T>
    static void Register(std::string fullName, std::vector<ObMember> members) {
        Register(std::type_index(typeid(T)), ObTypeInfo{std::move(fullName), std::move(members)});
    }
    static void Register(std::type_index type, ObTypeInfo info);
    // Null for a type without a list.
    static const ObTypeInfo* Find(std::type_index type);
    static void Clear();
};
