// A walk of the tables reachable from a script state's global table: every module table, every
// class table (class, static library or enum) and every callback constructor, each with the
// dotted path of the table that holds it. Tables seen before the registry pass can be left out.
#pragma once

#include <lua.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

struct ApiItem {
    std::string kind;   // "table", "class" or "ctor"
    std::string table;  // dotted path of the holding table; "-" for the global table
    std::string name;
    bool operator<(const ApiItem& o) const {
        return std::tie(kind, table, name) < std::tie(o.kind, o.table, o.name);
    }
};

struct ApiTree {
    std::vector<ApiItem> items;
    // Tables reached under more than one path ("a.b" and "c.d"): an item registered twice.
    std::vector<std::string> duplicates;
};

// The tables reachable from the globals now, by identity: the runtime's own, to be skipped.
std::set<const void*> ReachableTables(lua_State* L);

ApiTree WalkApi(lua_State* L, const std::set<const void*>& skip);

// The checked-in list of own items.
std::vector<ApiItem> ReadItemList(const std::string& path);
