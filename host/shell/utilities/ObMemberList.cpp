// The registry of member lists.
#include "host/shell/utilities/ObMemberList.h"

#include <map>

namespace {
// Created on first use, so start-up code in other source files can register types regardless of
// initialisation order.
std::map<std::type_index, ObTypeInfo>& Lists() {
    static std::map<std::type_index, ObTypeInfo> lists;
    return lists;
}
}  // namespace

void ObMemberList::Register(std::type_index type, ObTypeInfo info) {
    Lists().insert_or_assign(type, std::move(info));
}

// The pointer leads into the map: registering other types leaves it valid, Clear does not.
const ObTypeInfo* ObMemberList::Find(std::type_index type) {
    const auto it = Lists().find(type);
    return it == Lists().end() ? nullptr : &it->second;
}

void ObMemberList::Clear() {
    Lists().clear();
}
