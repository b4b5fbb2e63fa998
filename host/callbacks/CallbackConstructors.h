// The script-callable callback constructors, one per row, named table path + "_" + script
// name: (function or nil [, table or nil]) -> a callback object of the row's type. They are
// published by the registry pass; RowInfo lists them with their tables for it.
#pragma once

#include <array>
#include <lua.hpp>

#include "host/callbacks/CallbackTypes.h"

struct CallbackConstructors {
#define GAMEHOST_CALLBACK_CTOR(row, owner, table, name, Flat, R, ...) static int Flat(lua_State* L);
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_CTOR)
#undef GAMEHOST_CALLBACK_CTOR
};

struct CallbackRowInfo {
    int row;
    callbacks::Owner owner;
    const char* table;       // dotted path of the table that receives the constructor
    const char* scriptName;  // the constructor's name in that table
    const char* flatName;
    lua_CFunction constructor;
};

extern const std::array<CallbackRowInfo, callbacks::kRowCount> kCallbackRows;
