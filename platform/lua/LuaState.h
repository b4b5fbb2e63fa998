// The script state of the binding runtime: a LuaJIT state with the standard libraries, the
// runtime's support functions and its script-side value types, plus everything the runtime keeps
// per state (class tables by bound type, the object and enum caches, references to script
// values, the delayed-release list, the last traceback). Registration of the script-facing API
// works on a stack of open tables: module tables, and inside them class, static-library and enum
// tables.
//
// Threads: a state is used by one thread at a time. It is prepared once on a worker thread (no
// script runs then) and used on the main thread afterwards.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lua/BoundType.h"

namespace engine {

class LuaRef;
class LuaFunction;
class LuaTable;
class LuaState;

// Getter and setter glue that the class tables call directly from their metamethods: the object
// (or the class table) is at stack position 1, the published name at `key` (for the error
// texts), and a setter's new value at `value`. `self` is lua_touserdata of position 1 when the
// metamethod already took it (nullptr otherwise); the glue still checks what it points to.
struct LuaVarAccessor {
    int (*get)(lua_State* L, int key, void* self);
    int (*set)(lua_State* L, int key, int value, void* self);  // nullptr: read-only
};

// The script-side value types; their tables come from the runtime's own value scripts.
enum class LuaValueKind : uint8_t { Vector2, Vector3, Vector4, Quaternion, Color, LayerMask };
inline constexpr int kLuaValueKinds = 6;

namespace lua_detail {
// Shared by the state and every reference made from it; L is cleared when the state closes, so a
// reference that outlives its state becomes inert.
struct StateCore {
    lua_State* L = nullptr;
    LuaState* owner = nullptr;
    // The traceback handler's reference (LuaState::PushTraceback), here so that a call through a
    // function reference reaches it without going through the owner.
    int tracebackRef = LUA_NOREF;
};
}  // namespace lua_detail

class LuaState {
public:
    // A new state; the first one alive becomes the main state. Throws LuaException when LuaJIT
    // cannot make the state or the runtime's scripts fail.
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Releases the delayed references, closes the LuaJIT state (running every finalizer) and
    // makes all references inert. Idempotent. Asked for while a script call is under way (host
    // code that a script called disposes the state), it waits for the outermost call to return:
    // it runs on the main thread's dispatcher, and until then the state stays usable.
    void Dispose();
    // Whether a Dispose asked for during a script call is still to run.
    bool disposePending() const { return disposePending_; }
    bool disposed() const { return L_ == nullptr; }
    lua_State* L() const { return L_; }

    // The process-wide main state (the first state made and not yet disposed), or nullptr.
    static LuaState* Main();
    // The state a LuaJIT state or coroutine belongs to, or nullptr when it is not ours.
    static LuaState* From(lua_State* L);

    // ---- Module tables -----------------------------------------------------------------
    // Opens the table `name` of the current table (made when absent, continued when it already
    // holds a table, a class table too), or the global table for nullptr. A name holding another
    // value empties the stack and throws LuaException "create table {0} fail".
    void BeginModule(const char* name);
    void EndModule();
    int openModules() const { return moduleDepth_; }
    // The dotted path of the named module tables open now ("" inside the global table).
    std::string ModulePath() const;

    // ---- Class, static-library and enum tables ------------------------------------------
    // Each throws LuaException when no module table is open. A class may name a base that is
    // not registered yet: the base's table is made at once and filled when it registers.
    void BeginClass(const BoundType& type, const char* name, const BoundType* base);
    void EndClass();
    void BeginStaticLibs(const char* name);
    void EndStaticLibs();
    void BeginEnum(const BoundType& type, const char* name);
    void EndEnum();

    // Registration into the table open last.
    void RegFunction(const char* name, lua_CFunction function);
    // A function with one text upvalue (the glue's name for its error texts).
    void RegClosure(const char* name, lua_CFunction function, std::string_view upvalue);
    // get/set are plain script-callable functions called with (object) and (object, value);
    // set may be nullptr (read-only).
    void RegVar(const char* name, lua_CFunction get, lua_CFunction set);
    void RegAccessor(const char* name, const LuaVarAccessor* accessor);
    void RegConstant(const char* name, double value);
    void RegConstant(const char* name, std::string_view text);
    void RegEq();        // "__eq": the engine's object equality
    void RegToString();  // "__tostring": the runtime's common text of an object

    // The registry reference of the class table that the type's binding registered in this
    // state, -1 when none (a placeholder table made for its objects before that does not count).
    int GetMetaReference(const BoundType& type) const;
    // The reference of the type's class table, registered or placeholder; -1 when none.
    int TableReference(const BoundType& type) const;
    // Pushes the table that serves as the metatable of the type's userdata: its class table (a
    // placeholder class table when the type is not registered yet), the array or the callback
    // metatable.
    void PushMetatable(lua_State* L, const BoundType& type);

    // ---- Running code ---------------------------------------------------------------------
    // Loads and runs a chunk in a protected call; a failure throws LuaException with the script's
    // message and traceback.
    void DoString(std::string_view chunk, const std::string& chunkName = "=chunk");
    // The global function of a (dotted) name; references are cached. nullptr when there is none
    // (logged as a warning when logMissing).
    std::shared_ptr<LuaFunction> GetFunction(const std::string& name, bool logMissing = true);
    std::shared_ptr<LuaTable> GetTable(const std::string& name);

    // ---- References -----------------------------------------------------------------------
    // The reference of the function (table) at idx, shared while it lives: reading the same
    // script value again gives the same reference object (a second holder that means to Dispose
    // it calls AddRef). nullptr when the value is not a function (table).
    std::shared_ptr<LuaFunction> ToFunction(lua_State* L, int idx);
    std::shared_ptr<LuaTable> ToTable(lua_State* L, int idx);

    // Hands a reference over for release at the next FlushDelayedReleases (the looper calls it
    // at the end of each per-frame step) or when the state is disposed; it stays valid until then.
    void DelayDispose(std::shared_ptr<LuaRef> ref);
    void FlushDelayedReleases();
    size_t delayedReleaseCount() const { return delayed_.size(); }

    // ---- Lazily opened classes (LuaPreload.cpp) -------------------------------------------
    // The preload pass: Begin puts package.preload and the set of namespaces announced in this
    // pass on the stack, End takes both off. AddPreLoad does nothing when the type already has
    // an opener; otherwise it enters the opener under the dotted name into package.preload,
    // maps the type to it and announces the name's namespace the first time the pass meets it
    // (an announced namespace table resolves a lazily opened class by name on first read).
    void BeginPreLoad();
    void AddPreLoad(const char* name, lua_CFunction opener, const BoundType& type);
    void EndPreLoad();
    bool HasOpener(const BoundType& type) const;
    // Runs the type's opener when it has one that has not run yet (each opener runs once in all,
    // whether `require` or a push comes first), in a protected call on L (the stack that is
    // pushing; the main stack for nullptr); a failure is logged. True when the type is
    // registered afterwards.
    bool OpenLazyClass(const BoundType& type, lua_State* L = nullptr);
    // Open and close of a lazily opened class's namespace table (the global table for ""),
    // counted as one open module. EndPreModule leaves the class table of `reference` (a
    // metatable reference) on L, the opener's one result.
    void BeginPreModule(const char* ns);
    void EndPreModule(lua_State* L, int reference);

    // ---- Script files (LuaScriptReader.cpp) --------------------------------------------------
    // Reads a file through LuaFileUtils (the name passed unchanged) and runs it in a protected
    // call; throws LuaException when it cannot be opened, does not load or fails.
    void DoFile(const std::string& fileName);
    // Starts the scripts' side of the runtime: logs the start and runs the start script, which
    // opens the framework scripts (the event objects behind the beats, script threads).
    void Start();
    static constexpr const char* kStartScript = "luaruntime/start.lua";

    // Pushes the traceback handler used by every protected call of the runtime.
    void PushTraceback(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef_); }
    // The traceback the handler recorded at the last script error.
    std::string lastTraceback() const;

    // ---- Internal, for the typed stack -------------------------------------------------------
    int objectCacheRef() const { return objectCacheRef_; }
    int enumCacheRef() const { return enumCacheRef_; }
    int valueRef(LuaValueKind kind) const { return valueRefs_[static_cast<int>(kind)]; }
    int int64BoxRef() const { return int64BoxRef_; }
    int int64KindRef() const { return int64KindRef_; }
    const std::shared_ptr<lua_detail::StateCore>& core() const { return core_; }
    // Frees a reference number (its holders are gone).
    void ReleaseReference(int ref);
    // The class tables keep the names their objects found in a base class (LuaClassTables.h).
    // Noted when such a name is kept; forgotten, in every class table at once, whenever a
    // registration or an assignment to a class table may change what a name resolves to.
    void NoteInheritedLookup() { inheritedLookups_ = true; }
    void ForgetInheritedLookups(lua_State* L);

private:
    void Open();
    void RequireModule(const char* what) const;
    int MakeClassTable(lua_State* L, const BoundType* type);
    void EnsureLookupCaches(lua_State* L, int table);
    void InitClassTable(lua_State* L, int table, const BoundType* type);
    void PushClassTableFor(const BoundType& type, const char* name, int module);
    void PushAccessorTable(const char* key, const char* name);
    void PushFunctionTarget(const char* name);
    void SetMetaReference(const BoundType& type, int ref, bool registered);
    int NewRef(lua_CFunction function);
    void RunValueScripts();
    void MakeObjectMetatables();
    template <class R>
    std::shared_ptr<R> ToReference(lua_State* L, int idx, int luaType);
    void PushGlobalPath(const std::string& name);

    void DisposeNow();

    lua_State* L_ = nullptr;
    std::shared_ptr<lua_detail::StateCore> core_;
    bool disposePending_ = false;
    // Lets a posted dispose find out that the state went first.
    std::shared_ptr<LuaState*> self_ = std::make_shared<LuaState*>(this);
    int moduleDepth_ = 0;
    int classDepth_ = 0;
    std::vector<std::string> modulePath_;  // names of the open modules; "" for the global table

    struct TableSlot {
        int ref = -1;             // -1: the type has no table here
        bool registered = false;  // a binding registered it (not only a placeholder)
    };
    std::vector<TableSlot> metaRefs_;  // by BoundType::index

    // Registry references of the runtime's own tables and functions.
    int objectCacheRef_ = LUA_NOREF;  // identity -> userdata, weak values
    int enumCacheRef_ = LUA_NOREF;    // type -> (value -> userdata, weak values)
    int reverseRef_ = LUA_NOREF;      // script value -> reference number, weak keys
    int rootMetaRef_ = LUA_NOREF;     // metatable ending every class chain
    int enumBaseRef_ = LUA_NOREF;     // base table of every enum table
    int arrayMetaRef_ = LUA_NOREF;
    int callbackMetaRef_ = LUA_NOREF;
    int tracebackRef_ = LUA_NOREF;  // the handler
    int gcRef_ = LUA_NOREF;
    int eqRef_ = LUA_NOREF;
    int toStringRef_ = LUA_NOREF;
    int int64BoxRef_ = LUA_NOREF;
    int int64KindRef_ = LUA_NOREF;
    int lookupCachesRef_ = LUA_NOREF;  // every class table's lookup caches, as an array
    bool inheritedLookups_ = false;    // some lookup cache may hold an entry
    int valueRefs_[kLuaValueKinds] = {LUA_NOREF, LUA_NOREF, LUA_NOREF,
                                      LUA_NOREF, LUA_NOREF, LUA_NOREF};

    struct LazyClass {
        int opener = LUA_NOREF;  // registry reference of the opener function
        std::string name;        // the dotted name it is preloaded under
        bool opened = false;
    };
    friend struct LuaPreloadAccess;
    std::unordered_map<uint32_t, LazyClass> lazyClasses_;  // by BoundType::index
    std::vector<int> preModuleParts_;  // modules each open pre-module holds open

    std::unordered_map<int, std::weak_ptr<LuaRef>> refObjects_;  // reference number -> object
    std::vector<std::shared_ptr<LuaRef>> delayed_;
    std::unordered_map<std::string, std::shared_ptr<LuaFunction>> functionCache_;
};

}  // namespace engine
