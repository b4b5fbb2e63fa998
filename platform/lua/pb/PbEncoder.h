// Script table to message: the conversions of pb.encode.
#pragma once

#include <google/protobuf/message.h>
#include <lua.hpp>

namespace engine::pb {

// Deepest nesting of messages the module writes or reads (libprotobuf's default parse limit).
inline constexpr int kMaxDepth = 100;
// Stack slots the caller reserves before EncodeTable, which then never needs to grow the stack.
inline constexpr int kEncodeStackSlots = kMaxDepth * 4 + 16;

// Fills `message` from the script table at the absolute stack index `table`. Plain C++: it reads
// script values only through API calls that cannot raise a script error, and throws PbError for a
// value that does not fit its field. Keys that are not field names are ignored.
void EncodeTable(lua_State* L, int table, google::protobuf::Message& message);

}  // namespace engine::pb
