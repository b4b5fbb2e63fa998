// Message to script table: the conversions of pb.decode.
#pragma once

#include <string>

#include <google/protobuf/message.h>
#include <lua.hpp>

namespace engine::pb {

// Makes every lazily kept view of a parsed message ready (the list view of map fields), so that
// reading it afterwards allocates nothing on the C++ side. Plain C++: may throw.
void PrepareForReading(const google::protobuf::Message& message);

// Writes the fields of a prepared message into the script table at the absolute stack index
// `table`: present singular fields by name, repeated fields appended to the list already there,
// maps and nested messages merged into tables already there. May raise script errors (memory,
// stack); holds no C++ object with a destructor. `scratch` serves string reads.
void DecodeInto(lua_State* L, int table, const google::protobuf::Message& message,
                std::string& scratch);

// Pushes a 64-bit integer the way scripts receive them: as a number (exact up to 2^53).
void PushInt64(lua_State* L, int64_t value);
void PushUint64(lua_State* L, uint64_t value);

}  // namespace engine::pb
