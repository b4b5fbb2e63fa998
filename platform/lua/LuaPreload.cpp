// Lazily opened classes: the preload pass, the type-to-opener map, the openers' namespace
// tables (pre-modules) and the namespace lookup that opens a class on first read.
#include <string>
#include <string_view>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine {

// Opener runs for the C entries below, which reach the state's private map.
struct LuaPreloadAccess {
    // Runs the opener of `lazy` on L with the dotted name as its argument, in a protected call.
    // Leaves the opener's one result (status 0) or the message on L. A failing opener leaves
    // the module stack of the state as it found it.
    static int Run(LuaState& state, lua_State* L, LuaState::LazyClass& lazy) {
        lazy.opened = true;
        lua_State* main = state.L_;
        const int mainTop = lua_gettop(main);
        const int moduleDepth = state.moduleDepth_;
        const int classDepth = state.classDepth_;
        const size_t pathSize = state.modulePath_.size();
        const size_t preModules = state.preModuleParts_.size();
        const int top = lua_gettop(L);
        state.PushTraceback(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, lazy.opener);
        lua_pushlstring(L, lazy.name.data(), lazy.name.size());
        const int status = lua_pcall(L, 1, 1, top + 1);
        lua_remove(L, top + 1);  // the handler
        if (status != 0) {
            if (main != L) {
                lua_settop(main, mainTop);
            }
            state.moduleDepth_ = moduleDepth;
            state.classDepth_ = classDepth;
            state.modulePath_.resize(pathSize);
            state.preModuleParts_.resize(preModules);
        }
        return status;
    }

    static LuaState::LazyClass* Find(LuaState& state, const BoundType& type) {
        auto it = state.lazyClasses_.find(type.index);
        return it == state.lazyClasses_.end() ? nullptr : &it->second;
    }
};

namespace {

// package.preload entry of a lazily opened class: upvalue 1 the opener, upvalue 2 the type.
int PreloadEntry(lua_State* L) {
    LuaState* state = LuaState::From(L);
    const auto* type = static_cast<const BoundType*>(lua_touserdata(L, lua_upvalueindex(2)));
    auto* lazy =
        state != nullptr && type != nullptr ? LuaPreloadAccess::Find(*state, *type) : nullptr;
    if (lazy == nullptr) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, 1);
        return 1;
    }
    if (lazy->opened) {
        const int reference = state->GetMetaReference(*type);
        if (reference <= 0) {
            return luaL_error(L, "the class %s could not be opened", lua_tostring(L, 1));
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        return 1;
    }
    if (LuaPreloadAccess::Run(*state, L, *lazy) != 0) {
        return lua_error(L);
    }
    return 1;
}

// __index of an announced namespace table: a name preloaded under "<namespace>.<name>" is
// required, which opens its class. Upvalue 1 is the namespace's dotted name.
int NamespaceIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) {
        return 0;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushliteral(L, ".");
    lua_pushvalue(L, 2);
    lua_concat(L, 3);
    const int full = lua_gettop(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushvalue(L, full);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        return 0;
    }
    lua_getglobal(L, "require");
    lua_pushvalue(L, full);
    lua_call(L, 1, 1);
    return 1;
}

// Gives the namespace table (made when absent) the lookup above, unless it has a metatable of
// its own (a class table serving as namespace).
void Announce(lua_State* L, std::string_view ns) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start <= ns.size()) {
        size_t end = ns.find('.', start);
        if (end == std::string_view::npos) {
            end = ns.size();
        }
        lua_pushlstring(L, ns.data() + start, end - start);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, ns.data() + start, end - start);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_settop(L, top);
            return;
        }
        lua_remove(L, -2);
        start = end + 1;
    }
    if (!lua_getmetatable(L, -1)) {
        lua_createtable(L, 0, 1);
        lua_pushlstring(L, ns.data(), ns.size());
        lua_pushcclosure(L, NamespaceIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
    }
    lua_settop(L, top);
}

}  // namespace

void LuaState::BeginPreLoad() {
    lua_State* L = L_;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_remove(L, -2);
    lua_newtable(L);  // namespaces announced in this pass
}

void LuaState::AddPreLoad(const char* name, lua_CFunction opener, const BoundType& type) {
    if (HasOpener(type) || name == nullptr || opener == nullptr) {
        return;
    }
    ForgetInheritedLookups(L_);  // announcing a namespace may add fields to a class table
    lua_State* L = L_;
    const int announced = lua_gettop(L);
    const int preload = announced - 1;
    if (!lua_istable(L, preload) || !lua_istable(L, announced)) {
        throw LuaException(std::string("no preload pass is open to add ") + name);
    }
    lua_pushstring(L, name);
    lua_pushcfunction(L, opener);
    lua_pushlightuserdata(L, const_cast<BoundType*>(&type));
    lua_pushcclosure(L, PreloadEntry, 2);
    lua_rawset(L, preload);
    lua_pushcfunction(L, opener);
    lazyClasses_[type.index] = {luaL_ref(L, LUA_REGISTRYINDEX), name, false};

    const std::string_view dotted(name);
    const size_t dot = dotted.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return;
    }
    const std::string_view ns = dotted.substr(0, dot);
    lua_pushlstring(L, ns.data(), ns.size());
    lua_rawget(L, announced);
    const bool known = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (!known) {
        lua_pushlstring(L, ns.data(), ns.size());
        lua_pushboolean(L, 1);
        lua_rawset(L, announced);
        Announce(L, ns);
    }
}

void LuaState::EndPreLoad() {
    lua_pop(L_, 2);
}

bool LuaState::HasOpener(const BoundType& type) const {
    return lazyClasses_.count(type.index) != 0;
}

bool LuaState::OpenLazyClass(const BoundType& type, lua_State* L) {
    if (L_ == nullptr) {
        return false;
    }
    LazyClass* lazy = LuaPreloadAccess::Find(*this, type);
    if (lazy == nullptr || lazy->opened) {
        return GetMetaReference(type) > 0;
    }
    if (L == nullptr) {
        L = L_;
    }
    const int top = lua_gettop(L);
    const std::string name = lazy->name;
    if (LuaPreloadAccess::Run(*this, L, *lazy) != 0) {
        const char* message = lua_tostring(L, -1);
        LuaLog::Error(lua_texts::Format("{0}\n{1}", message ? message : "?", lastTraceback()));
    } else if (!lua_isnil(L, -1)) {
        // A later require of the name finds the class opened here.
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        lua_getfield(L, -1, name.c_str());
        if (lua_isnil(L, -1)) {
            lua_pushvalue(L, top + 1);
            lua_setfield(L, -3, name.c_str());
        }
    }
    lua_settop(L, top);
    return GetMetaReference(type) > 0;
}

void LuaState::BeginPreModule(const char* ns) {
    const int depth = moduleDepth_;
    BeginModule(nullptr);
    const std::string_view path = ns != nullptr ? ns : "";
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('.', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string part(path.substr(start, end - start));
        try {
            BeginModule(part.c_str());
        } catch (...) {
            preModuleParts_.clear();
            throw;  // BeginModule has emptied the stack and its counts
        }
        start = end + 1;
    }
    preModuleParts_.push_back(moduleDepth_ - depth);
}

void LuaState::EndPreModule(lua_State* L, int reference) {
    if (!preModuleParts_.empty()) {
        for (int i = preModuleParts_.back(); i > 0; --i) {
            EndModule();
        }
        preModuleParts_.pop_back();
    }
    if (reference > 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    } else {
        lua_pushnil(L);
    }
}

}  // namespace engine
