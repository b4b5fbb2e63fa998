// The script state: creation with the runtime's support tables and scripts, module and class
// table registration, running code, references and the delayed-release list.
#include "platform/lua/LuaState.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/Dispatcher.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaCallbackOps.h"
#include "platform/lua/LuaClassTables.h"
#include "platform/lua/LuaEmbeddedScripts.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaInt64.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaScriptReader.h"
#include "platform/lua/LuaTexts.h"

namespace engine {
namespace {

using lua_detail::kClassKey;
using lua_detail::kIndexCacheKey;
using lua_detail::kMembersKey;
using lua_detail::kSetCacheKey;
using lua_detail::kSetKey;
using lua_detail::kStateKey;
using lua_detail::kVarKey;

// Makes the part tables of a class or static-library table that it does not hold yet.
void EnsureParts(lua_State* L, int table) {
    // The addresses of the key constants serve as light userdata keys, so they cannot clash with
    // string names stored in the same table. A part that is already a table keeps its contents,
    // which makes a second call on the same table change nothing. The index must be absolute,
    // because the pushes here would shift a relative one.
    for (const char* key : {&kMembersKey, &kVarKey, &kSetKey}) {
        lua_pushlightuserdata(L, const_cast<char*>(key));
        lua_rawget(L, table);
        const bool present = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!present) {
            lua_pushlightuserdata(L, const_cast<char*>(key));
            lua_newtable(L);
            lua_rawset(L, table);
        }
    }
}

// Pushes exactly one value, nil when the part is absent, so callers test it with lua_istable and
// pop it in either case. The key is pushed before the table is read, so the index must be
// absolute.
void PushPart(lua_State* L, int table, const char* key) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, table);
}

// Only the address matters; it is the registry key under which Traceback leaves its text for
// lastTraceback.
const char kLastTracebackKey = 0;

// Taken by a state that finishes construction while the slot is empty, and emptied when that state
// closes. States already alive at that moment do not move up; the next one constructed does.
std::atomic<LuaState*> g_main{nullptr};
// Bumped whenever a state closes, so the per-thread cache of From never outlives its state.
std::atomic<uint64_t> g_epoch{1};

// A hit needs the same lua_State and the same epoch, because a new lua_State may be allocated at
// the address of a closed one. The default epoch 0 differs from the starting value 1 of g_epoch,
// so a fresh cache misses.
struct FromCache {
    lua_State* L = nullptr;
    LuaState* state = nullptr;
    uint64_t epoch = 0;
};
thread_local FromCache t_from;

// The message handler of every protected call: keeps the traceback and returns the message as
// text.
int Traceback(lua_State* L) {
    // An error object that is neither string nor number is turned into text through its __tostring
    // or, failing that, a placeholder naming its type, so the code that reads the message finds a
    // string.
    if (!lua_isstring(L, 1)) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            lua_replace(L, 1);
        } else {
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
            lua_replace(L, 1);
        }
    }
    // Drops what luaL_callmeta may have left above the message, such as a __tostring result that
    // was not a string.
    lua_settop(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&kLastTracebackKey));
    // Level 1 leaves this handler out of the trace. It has to be taken here, since the failed
    // call's stack is unwound by the time lua_pcall returns.
    luaL_traceback(L, L, nullptr, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

// print(...) writes to the runtime's logger.
int PrintBody(lua_State* L) {
    const int count = lua_gettop(L);
    // Looked up on each call, so a script's replacement of tostring takes effect. It lands right
    // after the arguments: for print("a", 1) count is 2 and the function sits at index 3, an
    // absolute position that later pushes do not move.
    lua_getglobal(L, "tostring");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, count + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) {
            return luaL_error(L, "'tostring' must return a string to 'print'");
        }
        if (i > 1) {
            luaL_addchar(&buffer, '\t');
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    LuaLog::Info(std::string_view(text, size));
    return 0;
}

// (dotted name) -> the value found by walking the global table, or nil.
int LookupPath(lua_State* L) {
    // Runs under the lua_pcall of PushGlobalPath, because lua_gettable can call an __index
    // metamethod that raises an error.
    size_t size = 0;
    const char* name = lua_tolstring(L, 1, &size);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    // For "a.b" size is 3: the first round reads "a" from 0 to 1, the second reads "b" from 2 to
    // 3, then start becomes 4 and the loop ends. Because of <=, an empty name or a trailing dot
    // looks up the empty key.
    while (start <= size) {
        size_t end = start;
        while (end < size && name[end] != '.') {
            ++end;
        }
        // A part that cannot hold fields ends the walk with nil rather than an indexing error.
        // Strings count as such a part too.
        if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, name + start, end - start);
        lua_gettable(L, -2);
        lua_remove(L, -2);
        start = end + 1;
    }
    return 1;
}

// Falls back to the type name when the value has no text, so an error object of another type still
// gives a usable message.
std::string TextAt(lua_State* L, int idx) {
    size_t size = 0;
    const char* text = lua_tolstring(L, idx, &size);
    return text ? std::string(text, size) : std::string(luaL_typename(L, idx));
}

}  // namespace

// The destructor does not run for an object whose constructor threw, so a partly opened state has
// to be closed here.
LuaState::LuaState() {
    try {
        Open();
    } catch (...) {
        Dispose();
        throw;
    }
    LuaState* none = nullptr;
    g_main.compare_exchange_strong(none, this);
}

LuaState::~LuaState() {
    // The object is gone once this returns, so the close cannot be put off as Dispose may do.
    // After an earlier close it finds L_ null and stops there.
    DisposeNow();
}

LuaState* LuaState::Main() {
    return g_main.load();
}

LuaState* LuaState::From(lua_State* L) {
    // Pairs with the increment in DisposeNow. A cached pointer is used only while no state has
    // closed since it was stored.
    const uint64_t epoch = g_epoch.load(std::memory_order_acquire);
    if (L == t_from.L && epoch == t_from.epoch) {
        return t_from.state;
    }
    // The registry is shared by all coroutines of a state, so this finds the owner from any of
    // them. Switching between coroutines only costs a cache miss, as the cache compares the
    // lua_State itself.
    lua_pushlightuserdata(L, const_cast<char*>(&kStateKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    t_from = {L, state, epoch};
    return state;
}

// The registry entry keeps the function alive and lets it be pushed later by number into many
// metatables.
int LuaState::NewRef(lua_CFunction function) {
    lua_pushcfunction(L_, function);
    return luaL_ref(L_, LUA_REGISTRYINDEX);
}

void LuaState::Open() {
    L_ = luaL_newstate();
    if (L_ == nullptr) {
        throw LuaException(std::string(lua_texts::kStateFailed));
    }
    core_ = std::make_shared<lua_detail::StateCore>();
    core_->L = L_;
    core_->owner = this;
    lua_State* L = L_;
    luaL_openlibs(L);
    lua_detail::InstallScriptReader(L);

    // Stored before any of the runtime's own scripts run, since From depends on this entry.
    lua_pushlightuserdata(L, const_cast<char*>(&kStateKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Only the entries of the new table are weak; the registry holds the table itself strongly.
    // luaL_ref pops the table, so the stack ends as it began.
    auto weakTable = [L](const char* mode) {
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushstring(L, mode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    };
    objectCacheRef_ = weakTable("v");
    // Maps a script value to its reference number for ToReference. Weak keys mean that an entry
    // does not keep the function or table alive once its reference is released.
    reverseRef_ = weakTable("k");
    lua_newtable(L);
    enumCacheRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    // The list of all lookup caches. It must exist before the first MakeClassTable, because
    // EnsureLookupCaches appends to it.
    lookupCachesRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    // These come before the class tables and object metatables, which copy them out of the
    // registry while being built.
    gcRef_ = NewRef(lua_detail::ObjectGc);
    eqRef_ = NewRef(lua_detail::ObjectEq);
    toStringRef_ = NewRef(lua_detail::ObjectToString);
    tracebackRef_ = NewRef(Traceback);
    core_->tracebackRef = tracebackRef_;

    MakeClassTable(L, nullptr);  // the root: no metatable of its own
    rootMetaRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    // rootMetaRef_ is set by now, so this table inherits from the root. BeginClass makes it the
    // parent of enum types, which then find ToInt through it.
    const int enumBase = MakeClassTable(L, nullptr);
    PushPart(L, enumBase, &kMembersKey);
    lua_pushcfunction(L, lua_detail::EnumToInt);
    lua_setfield(L, -2, "ToInt");
    lua_pop(L, 1);
    enumBaseRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    MakeObjectMetatables();

    // Set after luaL_openlibs so that it replaces the library's print.
    lua_pushcfunction(L, LuaGuard<&PrintBody>);
    lua_setglobal(L, "print");

    // The 64-bit integer helpers.
    PushTraceback(L);
    // The lua_pcall below names its handler by absolute index 1, so the stack must be empty before
    // the handler is pushed.
    if (luaL_loadbuffer(L, lua_detail::kInt64Helpers, std::strlen(lua_detail::kInt64Helpers),
                        "=int64") != 0 ||
        lua_pcall(L, 0, 2, 1) != 0) {
        const std::string message = TextAt(L, -1);
        lua_settop(L, 0);
        throw LuaException(message);
    }
    // The helper script returns two values and luaL_ref pops the top one, so the second result
    // becomes the kind and the first the box.
    int64KindRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    int64BoxRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);

    RunValueScripts();
}

// The one metatable of array objects and the one of callback objects.
void LuaState::MakeObjectMetatables() {
    // Needs gcRef_ and toStringRef_ already set. Each metatable is popped by its luaL_ref, and
    // PushMetatable later hands the same one to every type of that kind.
    lua_State* L = L_;
    lua_createtable(L, 0, 5);
    lua_pushcfunction(L, lua_detail::ArrayIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, lua_detail::ArrayNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, lua_detail::ArrayLength);
    lua_setfield(L, -2, "__len");
    lua_rawgeti(L, LUA_REGISTRYINDEX, gcRef_);
    lua_setfield(L, -2, "__gc");
    lua_rawgeti(L, LUA_REGISTRYINDEX, toStringRef_);
    lua_setfield(L, -2, "__tostring");
    arrayMetaRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    // Callback objects combine, take entries out and run (LuaCallbackOps.h); a finalized one
    // stays recognisable as a stale handle.
    lua_createtable(L, 0, 5);
    lua_pushcfunction(L, lua_detail::CallbackGc);
    lua_setfield(L, -2, "__gc");
    lua_rawgeti(L, LUA_REGISTRYINDEX, toStringRef_);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, lua_detail::CallbackAdd);
    lua_setfield(L, -2, "__add");
    lua_pushcfunction(L, lua_detail::CallbackSub);
    lua_setfield(L, -2, "__sub");
    lua_pushcfunction(L, lua_detail::CallbackCall);
    lua_setfield(L, -2, "__call");
    callbackMetaRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaState::RunValueScripts() {
    // A name's position is the index its reference takes in valueRefs_, for example 4 for "Color",
    // so the order here must match the kind numbers.
    static const char* const kNames[kLuaValueKinds] = {"Vector2",    "Vector3", "Vector4",
                                                       "Quaternion", "Color",   "LayerMask"};
    lua_State* L = L_;
    for (size_t i = 0; i < lua_detail::kValueScriptCount; ++i) {
        const lua_detail::EmbeddedScript& script = lua_detail::kValueScripts[i];
        // The leading "=" makes Lua show the name unchanged in messages instead of treating it as
        // source text.
        const std::string chunkName = std::string("=") + script.name;
        PushTraceback(L);
        if (luaL_loadbuffer(L, script.source, script.size, chunkName.c_str()) != 0 ||
            lua_pcall(L, 0, 1, 1) != 0) {
            const std::string message = TextAt(L, -1);
            lua_settop(L, 0);
            throw LuaException(message, lastTraceback());
        }
        // lua_setglobal and luaL_ref each pop a value, so the script's result is needed twice.
        lua_pushvalue(L, -1);
        lua_setglobal(L, script.name);
        int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        for (int kind = 0; kind < kLuaValueKinds; ++kind) {
            if (std::string_view(kNames[kind]) == script.name) {
                valueRefs_[kind] = ref;
            }
        }
        lua_settop(L, 0);
    }
}

void LuaState::Dispose() {
    if (L_ == nullptr) {
        return;
    }
    if (LuaBoundary::activeHostCalls() > 0) {
        // Closing now would free the stack that the running call returns to.
        if (!disposePending_) {
            disposePending_ = true;
            // Runs when the action is done with, also when it is dropped unrun (the loop ended
            // first): the state would otherwise stay open, held by what its scripts hold.
            struct PendingDispose {
                // Holds no ownership: if the state is destroyed first, lock fails and nothing is
                // touched. If the state was closed some other way, DisposeNow has cleared the flag
                // and the action does nothing either.
                std::weak_ptr<LuaState*> self;
                ~PendingDispose() {
                    auto state = self.lock();
                    if (!state || !(*state)->disposePending_) {
                        return;
                    }
                    (*state)->disposePending_ = false;
                    // With the flag already cleared, Dispose can post a new action if a host call
                    // is still running. An exception leaving a destructor would end the program,
                    // so it is logged here.
                    try {
                        (*state)->Dispose();
                    } catch (const std::exception& error) {
                        LuaLog::Error(std::string("closing the script state failed: ") +
                                      error.what());
                    }
                }
            };
            // Copies of the action share this one object, so the close is tried once, when the
            // last copy is destroyed.
            auto pending = std::make_shared<PendingDispose>();
            pending->self = self_;
            Dispatcher::Post([pending] { (void)pending; });
        }
        return;
    }
    DisposeNow();
}

void LuaState::DisposeNow() {
    disposePending_ = false;
    if (L_ == nullptr) {
        return;
    }
    // Delayed references and cached functions are let go while the state is still open, so that
    // releasing them can still free their registry entries.
    FlushDelayedReleases();
    functionCache_.clear();
    lua_State* L = L_;
    core_->L = nullptr;  // references made from this state are inert from here on
    refObjects_.clear();
    lua_close(L);  // runs the finalizers, which release the host objects
    // Changed only after lua_close, so the finalizers it runs still find the state in place.
    // Everything reset below refers to registry slots or stack levels that no longer exist.
    L_ = nullptr;
    metaRefs_.clear();
    lazyClasses_.clear();
    inheritedLookups_ = false;
    moduleDepth_ = 0;
    classDepth_ = 0;
    modulePath_.clear();
    // Makes the From cache of every thread miss on its next use; the line below can clear only
    // this thread's copy.
    g_epoch.fetch_add(1, std::memory_order_acq_rel);
    t_from = {};
    // The exchange empties g_main only when it names this state, so closing a secondary state
    // leaves the main one alone.
    LuaState* self = this;
    g_main.compare_exchange_strong(self, nullptr);
}

// ---- Module tables ------------------------------------------------------------------------

void LuaState::BeginModule(const char* name) {
    // The opened table stays on the stack until EndModule, which makes the stack top the place
    // where the next registration goes. A null name opens the global table and adds an empty path
    // part, so the depth and modulePath_ stay in step.
    lua_State* L = L_;
    if (name == nullptr) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        modulePath_.emplace_back();
        ++moduleDepth_;
        return;
    }
    // Taken before the name is pushed, so it stays valid as an absolute index. The raw read that
    // follows sees only the parent's own fields; a name inherited by a class table is not mistaken
    // for an existing module.
    const int parent = moduleDepth_ > 0 ? lua_gettop(L) : LUA_GLOBALSINDEX;
    lua_pushstring(L, name);
    lua_rawget(L, parent);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        ForgetInheritedLookups(L);  // the parent may be a class table
        lua_newtable(L);
        lua_pushstring(L, name);
        lua_pushvalue(L, -2);
        lua_rawset(L, parent);
    } else if (!lua_istable(L, -1)) {
        // The name belongs to something that is not a table. The whole registration is abandoned:
        // the stack is emptied and both depths and the path are reset to match, so the caller has
        // to start again from the outermost module.
        lua_settop(L, 0);
        moduleDepth_ = 0;
        classDepth_ = 0;
        modulePath_.clear();
        throw LuaException(lua_texts::Format(lua_texts::kCreateTableFail, name));
    }
    modulePath_.emplace_back(name);
    ++moduleDepth_;
}

void LuaState::EndModule() {
    if (moduleDepth_ == 0) {
        return;
    }
    // Pops whatever is on top, so classes opened inside the module must be ended first. A call
    // with no open module is ignored.
    lua_pop(L_, 1);
    --moduleDepth_;
    modulePath_.pop_back();
}

std::string LuaState::ModulePath() const {
    std::string path;
    // Empty parts stand for the global table and are skipped: null, "UI", "Widgets" gives
    // "UI.Widgets".
    for (const std::string& name : modulePath_) {
        if (name.empty()) {
            continue;
        }
        if (!path.empty()) {
            path += '.';
        }
        path += name;
    }
    return path;
}

void LuaState::RequireModule(const char* what) const {
    if (moduleDepth_ == 0) {
        throw LuaException(lua_texts::Format(lua_texts::kNoModuleOpen, what ? what : "?"));
    }
}

// ---- Class tables -------------------------------------------------------------------------

// Leaves a new class table of `type` (nullptr for the runtime's own tables) on the stack.
int LuaState::MakeClassTable(lua_State* L, const BoundType* type) {
    lua_createtable(L, 0, 8);
    const int table = lua_gettop(L);
    InitClassTable(L, table, type);
    return table;
}

// Gives a class table its two lookup caches (LuaClassTables.h) unless it has them, and lists new
// ones for ForgetInheritedLookups.
void LuaState::EnsureLookupCaches(lua_State* L, int table) {
    for (const char* key : {&kIndexCacheKey, &kSetCacheKey}) {
        PushPart(L, table, key);
        const bool present = lua_istable(L, -1);
        lua_pop(L, 1);
        if (present) {
            continue;
        }
        lua_newtable(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, lookupCachesRef_);
        lua_pushvalue(L, -2);
        // Appends the cache to the list: with three caches listed, lua_objlen gives 3 and the new
        // one goes to slot 4. A copy is stored, as the cache itself is still needed for the class
        // table.
        lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
        lua_pop(L, 1);
        lua_pushlightuserdata(L, const_cast<char*>(key));
        // Moves the key below the cache, since lua_rawset expects the key first and the value on
        // top.
        lua_insert(L, -2);
        lua_rawset(L, table);
    }
}

void LuaState::ForgetInheritedLookups(lua_State* L) {
    // Called from metamethods too, so it raises nothing of its own; a stack that cannot grow
    // by four slots leaves the caches for the next call.
    if (!inheritedLookups_ || !lua_checkstack(L, 4)) {
        return;
    }
    inheritedLookups_ = false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, lookupCachesRef_);
    const int list = lua_gettop(L);
    const int count = static_cast<int>(lua_objlen(L, list));
    // The caches are emptied in place rather than replaced, because the __index and __newindex
    // closures hold these very tables as upvalues.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        const int cache = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, cache) != 0) {
            // Clearing a field that exists is allowed while the table is traversed.
            lua_pop(L, 1);
            // lua_rawset consumes a key, and lua_next needs one left on the stack to go on, so the
            // key is copied first.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, cache);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void LuaState::InitClassTable(lua_State* L, int table, const BoundType* type) {
    // The parts and caches come first because the closures below capture the caches. Existing
    // parts and other fields survive, which lets PushClassTableFor apply this to a table a module
    // already holds.
    EnsureParts(L, table);
    EnsureLookupCaches(L, table);
    lua_pushlightuserdata(L, const_cast<char*>(&kClassKey));
    // A null type is stored as a null light userdata, which is not nil. PushClassTableFor
    // therefore tells the runtime's own tables from tables with no class mark and does not adopt
    // them.
    lua_pushlightuserdata(L, const_cast<BoundType*>(type));
    lua_rawset(L, table);
    lua_pushliteral(L, "__index");
    lua_pushvalue(L, table);
    PushPart(L, table, &kIndexCacheKey);
    // Upvalue 1 is the class table and upvalue 2 its cache, so the handler knows which class it
    // serves whatever object or derived table the lookup began from.
    lua_pushcclosure(L, lua_detail::ClassIndex, 2);
    lua_rawset(L, table);
    lua_pushliteral(L, "__newindex");
    lua_pushvalue(L, table);
    PushPart(L, table, &kSetCacheKey);
    lua_pushcclosure(L, lua_detail::ClassNewIndex, 2);
    lua_rawset(L, table);
    if (gcRef_ != LUA_NOREF) {
        lua_pushliteral(L, "__gc");
        lua_rawgeti(L, LUA_REGISTRYINDEX, gcRef_);
        lua_rawset(L, table);
    }
    // A default parent, which BeginClass replaces with the table of the real base. While the root
    // itself is being built there is no reference yet and no metatable is set.
    int meta = rootMetaRef_;
    if (type != nullptr && type->kind == BoundKind::Enum) {
        lua_pushliteral(L, "__tostring");
        lua_rawgeti(L, LUA_REGISTRYINDEX, toStringRef_);
        lua_rawset(L, table);
        meta = enumBaseRef_;
    }
    if (meta != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
        lua_setmetatable(L, table);
    }
}

// Gives a number only for a type whose binding has registered; TableReference also reports a table
// made ahead of that by PushMetatable.
int LuaState::GetMetaReference(const BoundType& type) const {
    return type.index < metaRefs_.size() && metaRefs_[type.index].registered
               ? metaRefs_[type.index].ref
               : -1;
}

int LuaState::TableReference(const BoundType& type) const {
    return type.index < metaRefs_.size() ? metaRefs_[type.index].ref : -1;
}

void LuaState::SetMetaReference(const BoundType& type, int ref, bool registered) {
    // Grows to fit the index: with 3 entries and index 7 the list becomes 8 long, and the slots
    // between keep their default values.
    if (type.index >= metaRefs_.size()) {
        metaRefs_.resize(type.index + 1);
    }
    metaRefs_[type.index] = {ref, registered};
}

void LuaState::PushMetatable(lua_State* L, const BoundType& type) {
    // Pushes one value on every path, which BeginClass relies on when it sets the parent.
    switch (type.kind) {
        case BoundKind::Array:
            lua_rawgeti(L, LUA_REGISTRYINDEX, arrayMetaRef_);
            return;
        case BoundKind::Callback:
            lua_rawgeti(L, LUA_REGISTRYINDEX, callbackMetaRef_);
            return;
        case BoundKind::Class:
        case BoundKind::Enum:
            break;
    }
    // Opening a lazy class may register it, so its reference is read again afterwards. When that
    // does not succeed, the steps below still provide a metatable.
    if (!lazyClasses_.empty() && GetMetaReference(type) <= 0 && OpenLazyClass(type, L)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, GetMetaReference(type));
        return;
    }
    const int ref = TableReference(type);
    if (ref > 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        return;
    }
    if (type.publishedAsBase && type.base != nullptr) {
        // Objects of this type borrow the table of the nearest usable base. Nothing is recorded
        // for the type itself, so a later registration takes effect on the next call.
        PushMetatable(L, *type.base);
        return;
    }
    // Not registered (yet): a class table of its own, filled if its binding registers later.
    MakeClassTable(L, &type);
    // luaL_ref pops the copy and the original stays as the result. Recording it as unregistered
    // lets PushClassTableFor fill this same table later, so objects already carrying it gain the
    // members.
    lua_pushvalue(L, -1);
    SetMetaReference(type, luaL_ref(L, LUA_REGISTRYINDEX), false);
}

// Pushes the class table for a registration into the module at `module`: the type's table when
// it has one, else a table the module already holds under the name (not another class's), else
// a new one.
void LuaState::PushClassTableFor(const BoundType& type, const char* name, int module) {
    lua_State* L = L_;
    if (const int ref = TableReference(type); ref > 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        // Same table and same number; only the registered mark changes, so metatables and derived
        // classes that already point here stay valid.
        SetMetaReference(type, ref, true);
        return;
    }
    lua_pushstring(L, name);
    lua_rawget(L, module);
    bool adopt = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, const_cast<char*>(&kClassKey));
        lua_rawget(L, -2);
        // No class mark means a plain module or static-library table. If BeginModule("Foo") ran
        // before class Foo, that table is adopted and what was nested in it is kept; a table
        // marked for another type is left as it is.
        adopt = lua_isnil(L, -1) || lua_touserdata(L, -1) == &type;
        lua_pop(L, 1);
    }
    if (adopt) {
        InitClassTable(L, lua_gettop(L), &type);
    } else {
        lua_pop(L, 1);
        MakeClassTable(L, &type);
    }
    lua_pushvalue(L, -1);
    SetMetaReference(type, luaL_ref(L, LUA_REGISTRYINDEX), true);
}

void LuaState::BeginClass(const BoundType& type, const char* name, const BoundType* base) {
    RequireModule(name);
    lua_State* L = L_;
    ForgetInheritedLookups(L);  // the class's chain and its module's fields change
    const int module = lua_gettop(L);
    // Leaves the class table on top of the stack, where it stays as the open table for the Reg
    // functions until EndClass.
    PushClassTableFor(type, name, module);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, module);
    if (base != nullptr) {
        // The base need not be registered yet: PushMetatable then makes its table ahead of time,
        // and the base's own registration fills it later, so classes can be registered in any
        // order.
        PushMetatable(L, *base);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX,
                    type.kind == BoundKind::Enum ? enumBaseRef_ : rootMetaRef_);
    }
    lua_setmetatable(L, -2);
    ++classDepth_;
}

void LuaState::EndClass() {
    if (classDepth_ == 0) {
        return;
    }
    // Also closes static-library and enum tables, as all three count in classDepth_. Calls without
    // an open table are ignored.
    lua_pop(L_, 1);
    --classDepth_;
}

void LuaState::BeginStaticLibs(const char* name) {
    RequireModule(name);
    lua_State* L = L_;
    const int module = lua_gettop(L);
    lua_pushstring(L, name);
    lua_rawget(L, module);
    // Unlike BeginModule, a value of another type under the name is replaced rather than reported.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        ForgetInheritedLookups(L);  // the module may be a class table
        lua_newtable(L);
    }
    const int table = lua_gettop(L);
    // The table gets parts but no class mark, caches or __index closure of its own, so a class
    // registered later under the name may still adopt it.
    EnsureParts(L, table);
    lua_rawgeti(L, LUA_REGISTRYINDEX, rootMetaRef_);
    lua_setmetatable(L, table);
    lua_pushstring(L, name);
    lua_pushvalue(L, table);
    lua_rawset(L, module);
    ++classDepth_;
}

void LuaState::EndStaticLibs() {
    EndClass();
}

void LuaState::BeginEnum(const BoundType& type, const char* name) {
    // With no base given, BeginClass picks the enum base as parent, provided the type's kind is
    // Enum.
    BeginClass(type, name, nullptr);
}

void LuaState::EndEnum() {
    EndClass();
}

// ---- Registration into the open table -----------------------------------------------------

// Pushes where functions of the open table go: the members of a class or static-library table,
// or the table itself for a plain module table.
void LuaState::PushFunctionTarget(const char* name) {
    RequireModule(name);
    ForgetInheritedLookups(L_);
    PushPart(L_, lua_gettop(L_), &kMembersKey);
    // A plain module table has no members part, so the table itself is pushed again. Either way
    // one extra value is on the stack and callers pop exactly one.
    if (!lua_istable(L_, -1)) {
        lua_pop(L_, 1);
        lua_pushvalue(L_, -1);
    }
}

void LuaState::RegFunction(const char* name, lua_CFunction function) {
    PushFunctionTarget(name);
    lua_pushstring(L_, name);
    lua_pushcfunction(L_, function);
    // Raw, so that no __newindex handler sees the write. A second registration under the same name
    // replaces the first.
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

void LuaState::RegClosure(const char* name, lua_CFunction function, std::string_view upvalue) {
    PushFunctionTarget(name);
    lua_pushstring(L_, name);
    // Lua copies the bytes, so the view need not outlive this call. The function finds the text as
    // its first upvalue.
    lua_pushlstring(L_, upvalue.data(), upvalue.size());
    lua_pushcclosure(L_, function, 1);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

// Pushes a part table of the open table; throws when it is a plain module table.
void LuaState::PushAccessorTable(const char* key, const char* name) {
    RequireModule(name);
    ForgetInheritedLookups(L_);
    PushPart(L_, lua_gettop(L_), key);
    if (!lua_istable(L_, -1)) {
        // Removes the non-table value before throwing, so the open table is again on top.
        lua_pop(L_, 1);
        throw LuaException(lua_texts::Format(lua_texts::kNoModuleOpen, name));
    }
}

void LuaState::RegVar(const char* name, lua_CFunction get, lua_CFunction set) {
    PushAccessorTable(&kVarKey, name);
    lua_pushstring(L_, name);
    lua_pushcfunction(L_, get);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    // Without a setter nothing is written to the set part, so a setter registered earlier under
    // this name stays.
    if (set != nullptr) {
        PushAccessorTable(&kSetKey, name);
        lua_pushstring(L_, name);
        lua_pushcfunction(L_, set);
        lua_rawset(L_, -3);
        lua_pop(L_, 1);
    }
}

void LuaState::RegAccessor(const char* name, const LuaVarAccessor* accessor) {
    PushAccessorTable(&kMembersKey, name);
    lua_pushstring(L_, name);
    // Only the pointer is stored, in the members part rather than the variable part, so the
    // accessor must outlive the state. The same pointer goes into the set part when it has a
    // setter.
    lua_pushlightuserdata(L_, const_cast<LuaVarAccessor*>(accessor));
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    if (accessor->set != nullptr) {
        PushAccessorTable(&kSetKey, name);
        lua_pushstring(L_, name);
        lua_pushlightuserdata(L_, const_cast<LuaVarAccessor*>(accessor));
        lua_rawset(L_, -3);
        lua_pop(L_, 1);
    }
}

void LuaState::RegConstant(const char* name, double value) {
    PushAccessorTable(&kMembersKey, name);
    lua_pushstring(L_, name);
    // Stored as a plain value, so reading it calls no getter. A Lua number here is a double, so
    // whole numbers are exact only up to 2^53.
    lua_pushnumber(L_, value);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

void LuaState::RegConstant(const char* name, std::string_view text) {
    PushAccessorTable(&kMembersKey, name);
    lua_pushstring(L_, name);
    lua_pushlstring(L_, text.data(), text.size());
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

void LuaState::RegEq() {
    RequireModule("__eq");
    ForgetInheritedLookups(L_);
    // Written to the class table itself and not to a part, because Lua reads metamethods straight
    // from the metatable. One shared function matters here: this Lua calls __eq for two objects
    // only when both metatables hold the same one.
    lua_pushliteral(L_, "__eq");
    lua_rawgeti(L_, LUA_REGISTRYINDEX, eqRef_);
    lua_rawset(L_, -3);
}

void LuaState::RegToString() {
    RequireModule("__tostring");
    ForgetInheritedLookups(L_);
    lua_pushliteral(L_, "__tostring");
    lua_rawgeti(L_, LUA_REGISTRYINDEX, toStringRef_);
    lua_rawset(L_, -3);
}

// ---- Running code -------------------------------------------------------------------------

std::string LuaState::lastTraceback() const {
    // Returns empty text after the state closes or when no error has been traced. The text is not
    // cleared by a later success, so it describes the latest traced error and should be read right
    // after a failure.
    if (L_ == nullptr) {
        return {};
    }
    lua_pushlightuserdata(L_, const_cast<char*>(&kLastTracebackKey));
    lua_rawget(L_, LUA_REGISTRYINDEX);
    size_t size = 0;
    const char* text = lua_tolstring(L_, -1, &size);
    std::string traceback = text ? std::string(text, size) : std::string();
    lua_pop(L_, 1);
    return traceback;
}

void LuaState::DoString(std::string_view chunk, const std::string& chunkName) {
    lua_State* L = L_;
    if (L == nullptr) {
        throw LuaException("the script state is disposed");
    }
    // The handler sits at top + 1, so this also works when called with values already on the
    // stack, and each exit restores that height.
    const int top = lua_gettop(L);
    PushTraceback(L);
    // A syntax error is found before the chunk runs and does not pass through the handler, so the
    // exception carries no traceback.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), chunkName.c_str()) != 0) {
        const std::string message = TextAt(L, -1);
        lua_settop(L, top);
        throw LuaException(message);
    }
    if (lua_pcall(L, 0, 0, top + 1) != 0) {
        const std::string message = TextAt(L, -1);
        lua_settop(L, top);
        throw LuaException(message, lastTraceback());
    }
    lua_settop(L, top);
}

// Pushes the value of a dotted global name (nil when a part is missing or the walk fails).
void LuaState::PushGlobalPath(const std::string& name) {
    lua_State* L = L_;
    // Called without a message handler, so a failed walk leaves the text for lastTraceback
    // untouched.
    lua_pushcfunction(L, LookupPath);
    lua_pushlstring(L, name.data(), name.size());
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

std::shared_ptr<LuaFunction> LuaState::GetFunction(const std::string& name, bool logMissing) {
    if (L_ == nullptr) {
        return nullptr;
    }
    // While the cached reference is present the global name is not walked again. An entry whose
    // reference is gone is dropped and the name looked up afresh.
    if (auto it = functionCache_.find(name); it != functionCache_.end()) {
        if (it->second->present()) {
            return it->second;
        }
        functionCache_.erase(it);
    }
    const int top = lua_gettop(L_);
    PushGlobalPath(name);
    std::shared_ptr<LuaFunction> function = ToFunction(L_, -1);
    lua_settop(L_, top);
    if (function == nullptr) {
        if (logMissing) {
            LuaLog::Warning(lua_texts::Format(lua_texts::kMissingFunction, name));
        }
        return nullptr;
    }
    // Only found functions are cached, so a name that is missing now is tried again on the next
    // call.
    functionCache_[name] = function;
    return function;
}

std::shared_ptr<LuaTable> LuaState::GetTable(const std::string& name) {
    if (L_ == nullptr) {
        return nullptr;
    }
    const int top = lua_gettop(L_);
    // Not cached by name, yet repeated calls give the same object while a reference to that table
    // lives, because ToTable reuses it.
    PushGlobalPath(name);
    std::shared_ptr<LuaTable> table = ToTable(L_, -1);
    lua_settop(L_, top);
    return table;
}

// ---- References ---------------------------------------------------------------------------

template <class R>
std::shared_ptr<R> LuaState::ToReference(lua_State* L, int idx, int luaType) {
    if (L_ == nullptr || lua_type(L, idx) != luaType) {
        return nullptr;
    }
    // The pushes below would shift a relative index: with five values, -1 becomes 5.
    // Pseudo-indices such as LUA_REGISTRYINDEX do not move and stay as they are.
    if (idx < 0 && idx > LUA_REGISTRYINDEX) {
        idx = lua_gettop(L) + idx + 1;
    }
    // The same script value keeps its reference number while it is referenced.
    lua_rawgeti(L, LUA_REGISTRYINDEX, reverseRef_);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    const int known = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int>(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 2);
    if (known > 0) {
        // The number may have been freed and given to another value since, so it is trusted only
        // if the slot still holds this value and a live object still carries the number.
        lua_rawgeti(L, LUA_REGISTRYINDEX, known);
        const bool same = lua_rawequal(L, -1, idx) != 0;
        lua_pop(L, 1);
        if (auto it = refObjects_.find(known); same && it != refObjects_.end()) {
            if (std::shared_ptr<LuaRef> shared = it->second.lock();
                shared && shared->reference() == known) {
                return std::static_pointer_cast<R>(shared);
            }
        }
    }
    // Shares core_ with the state, so a reference that outlives it sees a null L instead of a
    // closed one.
    std::shared_ptr<R> made(new R(core_));
    lua_pushvalue(L, idx);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    made->Attach(ref);
    // Held weakly, so this map does not keep the reference alive; the caller's pointer does.
    refObjects_[ref] = made;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reverseRef_);
    lua_pushvalue(L, idx);
    lua_pushnumber(L, ref);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return made;
}

std::shared_ptr<LuaFunction> LuaState::ToFunction(lua_State* L, int idx) {
    return ToReference<LuaFunction>(L, idx, LUA_TFUNCTION);
}

std::shared_ptr<LuaTable> LuaState::ToTable(lua_State* L, int idx) {
    return ToReference<LuaTable>(L, idx, LUA_TTABLE);
}

void LuaState::ReleaseReference(int ref) {
    // Done even after the state has closed, when there is no registry left to clean.
    refObjects_.erase(ref);
    if (L_ == nullptr) {
        return;
    }
    lua_State* L = L_;
    // Forget the reverse entry when it still names this reference.
    lua_rawgeti(L, LUA_REGISTRYINDEX, reverseRef_);
    // Must be read before luaL_unref, which frees the slot for reuse. The value is the key of the
    // reverse entry.
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    const bool ours =
        lua_type(L, -1) == LUA_TNUMBER && static_cast<int>(lua_tonumber(L, -1)) == ref;
    lua_pop(L, 1);
    // A newer reference to the same value may have taken over the entry, which then stays. An
    // empty slot gives nil and also skips the write, as nil is not a valid key.
    if (ours) {
        lua_pushnil(L);
        lua_rawset(L, -3);
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void LuaState::DelayDispose(std::shared_ptr<LuaRef> ref) {
    // The list shares ownership, so the reference stays alive until FlushDelayedReleases disposes
    // of it. Null is ignored.
    if (ref) {
        delayed_.push_back(std::move(ref));
    }
}

void LuaState::FlushDelayedReleases() {
    std::vector<std::shared_ptr<LuaRef>> pending;
    // Swapped out first, so a Dispose that leads to another DelayDispose adds to the fresh list
    // and not to the one being walked. Such additions wait for the next flush.
    pending.swap(delayed_);
    for (const std::shared_ptr<LuaRef>& ref : pending) {
        ref->Dispose();
    }
}

}  // namespace engine
