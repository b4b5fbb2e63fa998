// What pb.type, pb.types, pb.fields, pb.field and pb.defaults tell scripts about a type. Every
// function here pushes script values and may raise script errors; none allocates on the C++ side.
#pragma once

#include <string_view>

#include <google/protobuf/descriptor.h>
#include <lua.hpp>

#include "platform/lua/pb/PbSchema.h"

namespace engine::pb {

// Pushes the full name with its leading dot, the base name and the kind; returns 3.
int PushTypeInfo(lua_State* L, const PbSchema::TypeEntry& type);

// Pushes name, number, type name, declared default (or nil) and label, then for a field of a oneof
// the oneof's name; returns how many values it pushed.
int PushFieldInfo(lua_State* L, const google::protobuf::FieldDescriptor* field);

// Pushes a new table with the default value of every singular field that is not a message.
void PushDefaults(lua_State* L, const google::protobuf::Descriptor* type);

// Lookups by name that need no C++ string (a scan of the declared fields or values).
const google::protobuf::FieldDescriptor* FieldNamed(const google::protobuf::Descriptor* type,
                                                    std::string_view name);
const google::protobuf::EnumValueDescriptor* ValueNamed(
    const google::protobuf::EnumDescriptor* type, std::string_view name);

}  // namespace engine::pb
