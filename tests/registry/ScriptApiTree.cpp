/*
 * Lists what a script can reach from a Lua state's global table, walking nested tables depth first
 * with raw reads, so no metamethod runs or hides a field. Tables are told apart by address: one
 * set holds the addresses to leave out, and a map of addresses already met stops cycles and
 * records second paths. The skip set has to be taken before the registration whose result is
 * wanted, and from the same state, since addresses mean nothing in another one. The text list read
 * here yields the same item type, so both sides can be compared directly.
 */
#include "ScriptApiTree.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "host/callbacks/CallbackConstructors.h"
#include "platform/lua/LuaClassTables.h"

namespace {

namespace ld = engine::lua_detail;

// Recognises a constructor by its C function address, so the name it is published under plays no
// part.
bool IsConstructor(lua_CFunction f) {
    for (const CallbackRowInfo& row : kCallbackRows) {
        if (row.constructor == f) {
            return true;
        }
    }
    return false;
}

// A class binding's table carries its bound type; a static class (LuaHelper, TimeUtil) has no
// type but has the member part that plain module tables lack.
bool IsClassTable(lua_State* L, int t) {
    bool is = false;
    for (const char* key : {&ld::kClassKey, &ld::kMembersKey}) {
        // The keys are addresses pushed as light userdata, which no string key can equal. `t` must
        // be an absolute index, because the push shifts relative ones.
        lua_pushlightuserdata(L, const_cast<char*>(key));
        lua_rawget(L, t);
        is = is || !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    return is;
}

struct Walker {
    lua_State* L;
    const std::set<const void*>& skip;
    ApiTree tree;
    std::map<const void*, std::string> seen;

    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }

    void Functions(int t, const std::string& path) {
        lua_pushnil(L);
        while (lua_next(L, t) != 0) {
            // The key's type is tested before lua_tostring, which would turn a number key into a
            // string in place and confuse lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1) &&
                IsConstructor(lua_tocfunction(L, -1))) {
                tree.items.push_back({"ctor", path.empty() ? "-" : path, lua_tostring(L, -2)});
            }
            lua_pop(L, 1);
        }
    }

    // Walks the table at the top of the stack, reached as `path`.
    void Walk(const std::string& path) {
        const int t = lua_gettop(L);
        Functions(t, path);
        // Constructors may sit in the member part instead of the table itself; both are reported
        // under the same path.
        lua_pushlightuserdata(L, const_cast<char*>(&ld::kMembersKey));
        lua_rawget(L, t);
        if (lua_istable(L, -1)) {
            Functions(lua_gettop(L), path);
        }
        lua_pop(L, 1);
        // The names are gathered first and the children visited afterwards, so no lua_next
        // traversal is open during the recursion.
        std::vector<std::string> children;
        lua_pushnil(L);
        while (lua_next(L, t) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
                children.emplace_back(lua_tostring(L, -2));
            }
            lua_pop(L, 1);
        }
        for (const std::string& name : children) {
            lua_pushstring(L, name.c_str());
            lua_rawget(L, t);
            const void* identity = lua_topointer(L, -1);
            const std::string full = Join(path, name);
            // Tested before `seen`, so a skipped table is neither an item nor a duplicate, and its
            // contents are not entered.
            if (skip.count(identity) != 0) {
                lua_pop(L, 1);
                continue;
            }
            // emplace keeps the first path. A table met again is noted as "a.b and c.d" and not
            // entered, which is what ends cycles.
            auto [it, fresh] = seen.emplace(identity, full);
            if (!fresh) {
                tree.duplicates.push_back(it->second + " and " + full);
                lua_pop(L, 1);
                continue;
            }
            const bool isClass = IsClassTable(L, lua_gettop(L));
            tree.items.push_back({isClass ? "class" : "table", path.empty() ? "-" : path, name});
            Walk(full);
            lua_pop(L, 1);
        }
    }
};

// Expects a table on top of the stack and leaves it there. Only a first insertion recurses, so
// cycles end; unlike the walker it follows values under keys of any type.
void Collect(lua_State* L, std::set<const void*>& out) {
    const int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        if (lua_istable(L, -1) && out.insert(lua_topointer(L, -1)).second) {
            Collect(L, out);
        }
        lua_pop(L, 1);
    }
}

}  // namespace

std::set<const void*> ReachableTables(lua_State* L) {
    std::set<const void*> tables;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tables.insert(lua_topointer(L, -1));
    Collect(L, tables);
    lua_pop(L, 1);
    return tables;
}

ApiTree WalkApi(lua_State* L, const std::set<const void*>& skip) {
    Walker walker{L, skip, {}, {}};
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // The root is entered without a skip test, so the walk starts even when `skip` holds the
    // global table. Seeding it here makes a field that leads back to it a duplicate, unless
    // skipped.
    walker.seen.emplace(lua_topointer(L, -1), "_G");
    walker.Walk("");
    lua_pop(L, 1);
    return std::move(walker.tree);
}

std::vector<ApiItem> ReadItemList(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<ApiItem> items;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Three fields split at white space, as in "ctor CameraMgr ListenerCall"; words after the
        // third are ignored. This is why the global table is written "-" and not left blank.
        std::istringstream fields(line);
        ApiItem item;
        if (!(fields >> item.kind >> item.table >> item.name)) {
            throw std::runtime_error("bad line in " + path + ": " + line);
        }
        items.push_back(item);
    }
    return items;
}
