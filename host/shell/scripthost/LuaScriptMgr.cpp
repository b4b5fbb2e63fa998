/*
 * Runs the life of the script state, from creation to disposal. Awake creates it, Load fetches the
 * script bundle and installs the script reader, Init prepares the state on a worker thread, and
 * StartLua runs the main script and attaches the looper. Until the worker sets statePrepared,
 * GetState returns null and the calls into scripts do nothing. Close and OnDestroy set closing_
 * and join the worker before they touch the state, so the two threads do not use it at once.
 */
#include "host/shell/scripthost/LuaScriptMgr.h"

#include "host/shell/scripthost/LuaStateHost.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>

#include "host/shell/scripthost/LuaConst.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "host/shell/scripthost/ReflectionHelp.h"
#include "host/shell/scripthost/ScriptHostTexts.h"
#include "host/shell/scripthost/ScriptValues.h"
#include "host/shell/scripthost/SysInfoUtil.h"
#include "host/shell/scripthost/Tessival.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleRequests.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaFileUtils.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaLooper.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaScriptThreads.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/pb/NativeModules.h"

namespace texts = scripthost_texts;
using engine::LuaLog;

namespace {

std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FailureText(const std::exception& error) {
    std::string stack;
    // Only a script error carries a traceback; for other exceptions the text ends after the line
    // break.
    if (const auto* script = dynamic_cast<const engine::LuaException*>(&error)) {
        stack = script->traceback();
    }
    return std::string(error.what()) + "\n" + stack;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Runs step() and returns its duration in milliseconds.
template <class Step>
double TimeStep(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The parameters are taken by value because the coroutine frame must own them across the yield;
// references could dangle by the time it resumes.
engine::Routine LoadBundleRoutine(std::vector<uint8_t> body,
                                  std::function<void(std::shared_ptr<engine::AssetBundle>)> done) {
    auto request = engine::AssetBundle::LoadFromMemoryAsync(std::move(body));
    co_yield request;
    done(request->assetBundle());
}

}  // namespace

LuaScriptMgr::~LuaScriptMgr() {
    // Destroying a std::thread that is still joinable ends the process.
    JoinWorker();
}

void LuaScriptMgr::Awake() {
    if (_inst != nullptr) {
        LuaLog::Warning(texts::kSingleton);
        // An inert component never creates a state, so Load, Init, StartLua and Close return at
        // once on it.
        inert_ = true;
        return;
    }
    _inst = this;
    preparationTimes_.state = TimeStep([&] { luaState = std::make_unique<engine::LuaState>(); });
    engine::LuaFileUtils::Instance().AddSearchPath(LuaConst::luaResDir());
    // Settled before any script is loaded, since the folder that MapScriptName picks depends on
    // it.
    UseLua32 = SysInfoUtil::IsAndroidX86_64() || PathMgr::is32Bit();
    // The provider looks the host up on each call instead of capturing this, so it answers false
    // once the host is gone.
    DramSel::CarvoskRuntime::PathUtil::SetUseLua32Provider([] {
        const LuaScriptMgr* host = Inst();
        return host != nullptr && host->UseLua32;
    });
}

void LuaScriptMgr::OnDestroy() {
    if (!Owner()) {
        return;
    }
    // The worker may still be preparing the state that goes with this component.
    closing_.store(true);
    // After the join no other thread uses luaState, so it can be moved out or disposed below.
    JoinWorker();
    if (luaState && engine::LuaBoundary::activeHostCalls() > 0) {
        // A script destroyed this component: closing the state now would free the stack its
        // call returns to. The state leaves with a task that owns it and closes it once the
        // outermost call has returned; what the scripts hold of this component goes with it.
        std::shared_ptr<engine::LuaState> state(std::move(luaState));
        engine::Dispatcher::Post([state] {
            try {
                // The task catches for itself: Guarded belongs to the component, which may no
                // longer exist when this runs.
                state->Dispose();
            } catch (const std::exception& error) {
                LuaLog::Error(FailureText(error));
            }
        });
    } else if (luaState) {
        // The state's script threads hold this component; without Close it would never go.
        Guarded([&] { luaState->Dispose(); });
    }
    // Frees the place, so that a component waking later can become the host.
    _inst = nullptr;
}

void LuaScriptMgr::JoinWorker() {
    // A joined thread is no longer joinable, so Close, OnDestroy and the destructor may each call
    // this in turn.
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Runs body and logs a std::exception instead of passing it on, so the caller continues after the
// call. Steps of body behind the throwing one are skipped.
template <class Body>
void LuaScriptMgr::Guarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        LuaLog::Error(FailureText(error));
    }
}

// ---- Step 7 ------------------------------------------------------------------------------

std::string LuaScriptMgr::MapScriptName(const std::string& name, engine::RuntimePlatform platform,
                                        bool use32) {
    using engine::RuntimePlatform;
    const char* folder = nullptr;
    // The Windows platforms use the Android folders, and the Mac ones have a single folder for
    // both widths. A platform not listed throws, which LoadScript passes on to its caller.
    switch (platform) {
        case RuntimePlatform::Android:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            folder = use32 ? texts::kFolderAndroid32 : texts::kFolderAndroid64;
            break;
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor:
            folder = texts::kFolderMac;
            break;
        case RuntimePlatform::IPhonePlayer:
            folder = use32 ? texts::kFolderIos32 : texts::kFolderIos64;
            break;
        default:
            throw std::runtime_error(texts::kUnsupportedPlatform);
    }
    std::string module;
    module.reserve(name.size());
    // Drops each ".lua", wherever it stands, and turns the other dots into slashes. "UI.Main.lua"
    // becomes "UI/Main", then "ui/main.lua.bytes" behind the folder. The match is case-sensitive
    // and runs before lowering, so "A.LUA" becomes "a/lua". Near the end compare sees fewer than
    // four characters and reports a difference.
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, 4, ".lua") == 0) {
            i += 4;
        } else {
            module.push_back(name[i] == '.' ? '/' : name[i]);
            ++i;
        }
    }
    return folder + Lower(std::move(module)) + ".lua.bytes";
}

std::optional<std::vector<uint8_t>> LuaScriptMgr::LoadScript(const std::string& name) const {
    const std::string asset =
        MapScriptName(name, engine::DeviceProfile::current().platform, UseLua32);
    std::shared_ptr<engine::TextAsset> text;
    // The bundle is absent until the routine started by Load has finished. A request before that
    // ends like one for a missing script: a warning and an empty result.
    if (luaBundle) {
        text = luaBundle->LoadAsset<engine::TextAsset>(asset);
    }
    if (!text) {
        LuaLog::Warning(texts::kNotFoundPrefix + asset + texts::kNotFoundSuffix);
        return std::nullopt;
    }
    return text->bytes();
}

void LuaScriptMgr::Load(std::function<void()> callback) {
    if (inert_) {
        return;
    }
    LuaLog::Info(texts::kUseBundle);
    // The file is read and converted on the calling thread, before Load returns; only the creation
    // of the bundle is spread over the routine.
    const std::vector<uint8_t> file = PathMgr::ReadAllBytes(PathMgr::getLuaBundle());
    std::vector<uint8_t> body = Morvandel::Tessival::www(file);
    // The routine can finish after this component was destroyed, so it holds a handle that then
    // reads as null.
    auto self = engine::HandleOf(this);
    StartRoutine(LoadBundleRoutine(
        std::move(body),
        [self, callback = std::move(callback)](std::shared_ptr<engine::AssetBundle> bundle) {
            if (LuaScriptMgr* host = self.get()) {
                host->luaBundle = std::move(bundle);
            }
            // The callback runs even when the host is gone or the bundle came back null, so it
            // must not take either for granted.
            if (callback) {
                callback();
            }
        }));
    auto& reader = engine::LuaFileUtils::Instance();
    reader.useBundle = true;
    // Installed at once, without waiting for the bundle. Like the provider in Awake it finds the
    // host through Inst, as the reader is shared and may outlive this component.
    reader.bundleLoader = [](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        const LuaScriptMgr* host = Inst();
        if (host == nullptr) {
            return std::nullopt;
        }
        return host->LoadScript(name);
    };
}

// ---- Step 8 ------------------------------------------------------------------------------

void LuaScriptMgr::Init(std::function<void()> callback) {
    // A finished worker stays joinable until it is joined, so a second Init is refused even after
    // the preparation has ended.
    if (inert_ || !luaState || worker_.joinable()) {
        return;  // one preparation per state
    }
    const float started = engine::Time::realtimeSinceStartup();
    // The std::thread constructor throws when the system cannot start a thread. worker_ then stays
    // unjoinable, and Init may be called again.
    try {
        // The lambda is mutable so that the callback can be moved out of its capture.
        worker_ = std::thread([this, callback = std::move(callback), started]() mutable {
            Prepare(std::move(callback), started);
            workerDone_.store(true);
        });
    } catch (const std::exception& error) {
        LuaLog::Error(FailureText(error));
    }
}

void LuaScriptMgr::OpenLibs() {
    lua_State* L = luaState->L();
    luaopen_pb(L);
    luaopen_bit(L);
}

// On the worker thread. One catch around every step: an exception leaving the thread would end
// the process; on failure the flag stays false and no completion is posted.
void LuaScriptMgr::Prepare(std::function<void()> callback, float started) {
    try {
        PreparationTimes& times = preparationTimes_;
        times.moduleOpens = TimeStep([&] {
            OpenLibs();
            // The module openers leave values on the Lua stack; clearing it gives the binders an
            // empty one.
            lua_settop(luaState->L(), 0);
        });
        times.bind = TimeStep([&] {
            ReflectionHelp::CallMethod(texts::kBinderClass, texts::kBinderMethod, {},
                                       {std::any(luaState.get())});
        });
        times.delegates = TimeStep([&] {
            ReflectionHelp::CallMethod(texts::kDelegateClass, texts::kDelegateMethod, {}, {});
        });
        times.scriptThreads =
            TimeStep([&] { engine::LuaScriptThreads::Register(*luaState, *this); });
        if (closing_.load()) {
            return;  // Close is waiting for this thread: the state goes unprepared
        }
        // Set last, after every step has succeeded: from here on GetState hands the state to the
        // main thread, and the worker must not touch it again.
        statePrepared.store(true);
    } catch (const std::exception& error) {
        LuaLog::Error(FailureText(error));
        return;
    }
    auto self = engine::HandleOf(this);
    // Posted so that the callback runs where the dispatcher runs its tasks, not on this worker.
    engine::Dispatcher::Post([self, callback = std::move(callback), started] {
        if (!self) {
            return;  // the host went away before the main thread got here
        }
        // Counted from the call of Init, so it includes the time this task waited in the queue as
        // well as the preparation.
        const float cost = engine::Time::realtimeSinceStartup() - started;
        LuaLog::Info(texts::kRegisterCost + FloatText(cost));
        if (callback) {
            callback();
        }
    });
}

engine::LuaState* LuaScriptMgr::GetState() const {
    // The check of luaState comes first, because Close empties the pointer. Methods that need a
    // usable state go through here instead of testing the pointer alone.
    return luaState && statePrepared.load() ? luaState.get() : nullptr;
}

// ---- Start ---------------------------------------------------------------------------------

void LuaScriptMgr::StartLua() {
    if (inert_ || GetState() == nullptr) {
        return;
    }
    luaState->Start();
    const float started = engine::Time::realtimeSinceStartup();
    // Not guarded: an error in the main script leaves through StartLua, with no looper attached
    // and gameLoaded still false.
    StartMain();
    std::string cost = texts::kMainCost;
    // The text must contain "{0}"; without it find returns npos and replace throws
    // std::out_of_range.
    cost.replace(cost.find("{0}"), 3, FloatText(engine::Time::realtimeSinceStartup() - started));
    LuaLog::Info(cost);
    if (IsDestroyed()) {
        return;  // "main.lua" destroyed the host: its state goes once the call has returned
    }
    StartLooper();
    // Set only now, so CallFunction and LazyCallFunction drop calls made while the main script is
    // still running.
    gameLoaded = true;
}

void LuaScriptMgr::StartMain() {
    luaState->DoFile(texts::kMainScript);
    // Reached only when the main script returned without an error, and skipped when GcBuffer holds
    // nothing.
    if (const auto& trailer = Morvandel::Tessival::GcBuffer) {
        LuaStateHost::LuaClear(*luaState, *trailer);
    }
}

void LuaScriptMgr::StartLooper() {
    // A handle, because the looper belongs to the scene object and can be destroyed before Close
    // runs.
    luaLooper = engine::HandleOf(sceneObject()->AddComponent<engine::LuaLooper>());
    luaLooper->SetState(luaState.get());
}

// ---- Calls ---------------------------------------------------------------------------------

void LuaScriptMgr::CallFunction(const std::string& funcName, const Args& args) {
    if (!gameLoaded || GetState() == nullptr) {
        return;
    }
    Guarded([&] {
        // A function that does not exist is skipped without a message; only a failing call is
        // logged.
        if (auto function = luaState->GetFunction(funcName)) {
            scripthost_values::Call(*luaState, *function, args, scripthost_values::Spread::UpTo9,
                                    false);
        }
    });
}

LuaScriptMgr::Value LuaScriptMgr::InvokeFunction(const std::string& funcName, const Args& args) {
    Value result;
    // There is no test of gameLoaded here, so this also works while the main script runs. An
    // unprepared state, a missing function and a failed call all give the same empty value.
    if (GetState() == nullptr) {
        return result;
    }
    Guarded([&] {
        if (auto function = luaState->GetFunction(funcName)) {
            result = scripthost_values::Call(*luaState, *function, args,
                                             scripthost_values::Spread::UpTo9, true);
        }
    });
    return result;
}

void LuaScriptMgr::LazyCallFunction(const std::string& funcName, const Args& args) {
    if (!gameLoaded || GetState() == nullptr) {
        return;
    }
    Guarded([&] {
        if (auto function = luaState->GetFunction(funcName)) {
            // Differs from CallFunction only in the way the arguments are spread.
            scripthost_values::Call(*luaState, *function, args, scripthost_values::Spread::All,
                                    false);
        }
    });
}

void LuaScriptMgr::DoFile(const std::string& filename) {
    if (GetState() != nullptr) {
        Guarded([&] { luaState->DoFile(filename); });
    }
}

void LuaScriptMgr::LuaGC() {
    if (GetState() != nullptr) {
        // Runs a full collection cycle in one go, so the pause grows with the size of the script
        // heap.
        Guarded([&] { lua_gc(luaState->L(), LUA_GCCOLLECT, 0); });
    }
}

void LuaScriptMgr::Collect() {
    // The runtime keeps its callback adapters weakly: an entry whose host callback is gone already
    // reads as absent and its slot goes with the next garbage collection, so there is nothing to
    // sweep by hand. References waiting for delayed release are not touched here: they must stay
    // valid until the end of the looper's next step.
}

// ---- Close -----------------------------------------------------------------------------------

void LuaScriptMgr::Close() {
    if (inert_) {
        return;
    }
    // Nothing may dispose the state under a running preparation.
    closing_.store(true);
    // The worker may have finished before it saw closing_. In that case statePrepared is true
    // below and the destroy script runs as usual.
    JoinWorker();
    Guarded([&] {
        // raw() tells whether a looper was ever attached, the handle itself whether it still
        // exists. A looper already destroyed needs no Shutdown, only the handle cleared. This
        // comes before the state is disposed because the looper works on that state.
        if (luaLooper.raw() != nullptr) {
            if (luaLooper) {
                luaLooper->Shutdown();
            }
            luaLooper.reset();
        }
        // Makes a second Close harmless: the return leaves the guarded body with nothing done.
        if (!luaState) {
            return;
        }
        if (statePrepared.load()) {
            // A failing destroy script is logged, and the state still goes: left alive it would
            // keep the host and its routines (and their memory) for the rest of the process.
            Guarded([&] { luaState->DoFile(texts::kDestroyScript); });
        }
        luaState->Dispose();
        luaState.reset();
        gameLoaded = false;
        statePrepared.store(false);
    });
}

// ---- Operations without a caller ---------------------------------------------------------------

void LuaScriptMgr::AttachProfiler() {
    // A second attach does nothing while a profiler is held. After a failed require the member is
    // still empty, so attaching can be tried again.
    if (profiler || GetState() == nullptr) {
        return;
    }
    Guarded([&] {
        // A global carries the module's table from the script to the host. It is cleared as soon
        // as GetTable has taken its reference, so scripts do not see it afterwards.
        luaState->DoString(
            std::string("__host_profiler = require '") + texts::kProfilerModule + "'", "=profiler");
        profiler = luaState->GetTable("__host_profiler");
        luaState->DoString("__host_profiler = nil", "=profiler");
        if (profiler) {
            scripthost_values::CallMember(*luaState, *profiler, "start");
        }
    });
}

void LuaScriptMgr::DetachProfiler() {
    if (!profiler) {
        return;
    }
    // Guarded, so the reference below is dropped even when "stop" fails or the state is no longer
    // usable.
    Guarded([&] {
        if (GetState() != nullptr) {
            scripthost_values::CallMember(*luaState, *profiler, "stop");
        }
    });
    profiler.reset();  // the last holder gives the reference back
}

void LuaScriptMgr::OpenCJson() {
    if (GetState() == nullptr) {
        return;
    }
    lua_State* L = luaState->L();
    // Traced from an empty stack: top is 0 and the table goes to slot 1. Each opener pushes its
    // module, setfield pops it into slot 1, and settop drops whatever else was left. The last
    // settop restores the height found on entry.
    const int top = lua_gettop(L);
    // In Lua 5.1 and LuaJIT "_LOADED" is the registry key of package.loaded, so require finds both
    // modules by name without searching for a file.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    luaopen_cjson(L);
    lua_setfield(L, top + 1, "cjson");
    lua_settop(L, top + 1);
    luaopen_cjson_safe(L);
    lua_setfield(L, top + 1, "cjson.safe");
    lua_settop(L, top);
}

void LuaScriptMgr::SetupHotUpdate() {
    if (GetState() != nullptr) {
        // Both hot-update chunks run under the same chunk name, so an error message from either
        // one shows that name.
        Guarded([&] { luaState->DoString(texts::kHotUpdateSetup, texts::kHotUpdateChunk); });
    }
}

void LuaScriptMgr::HotUpdate() {
    if (GetState() != nullptr) {
        Guarded([&] { luaState->DoString(texts::kHotUpdateRun, texts::kHotUpdateChunk); });
    }
}
