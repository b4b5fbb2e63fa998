// The script host: the one component that owns the script state, loads the deciphered script
// bundle, prepares the state on a worker thread, starts the scripts and is the door through which
// host code calls global script functions by name.
//
// Threads: everything runs on the main thread except the preparation started by Init. From Init
// until its completion has run on the main thread, only the worker touches the state; every
// lookup through the state (InvokeFunction, GetState) treats it as absent until `statePrepared`
// is set. The worker is joined before Close disposes the state and before the component ends.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaState.h"

namespace engine {
class AssetBundle;
class LuaFunction;
class LuaLooper;
class LuaTable;
}  // namespace engine

class LuaScriptMgr : public engine::Component {
public:
    // A value passed to or returned from a script function, by its run-time type.
    using Value =
        std::variant<std::monostate, bool, double, std::string, std::shared_ptr<engine::Object>,
                     std::shared_ptr<engine::LuaTable>, std::shared_ptr<engine::LuaFunction>>;
    using Args = std::optional<std::vector<Value>>;

    // How long each step of the script API preparation took, in milliseconds: the state made in
    // Awake, and on the worker the native module opens, the binder pass, the callback creators
    // and the script-thread registration. Read once the preparation has finished.
    struct PreparationTimes {
        double state = 0;
        double moduleOpens = 0;
        double bind = 0;
        double delegates = 0;
        double scriptThreads = 0;
        double total() const { return state + moduleOpens + bind + delegates + scriptThreads; }
    };

    ~LuaScriptMgr() override;

    static LuaScriptMgr* Inst() { return _inst; }

    // Start-up step 7: reads, deciphers and loads the script bundle; `callback` once loaded.
    // Throws when the bundle cannot be read or deciphered (the callback is then never called).
    void Load(std::function<void()> callback);
    // Start-up step 8: prepares the state on a worker thread; `callback` on the main thread.
    void Init(std::function<void()> callback);
    // Start script, "main.lua", trailer chunk, looper, gameLoaded. Throws the script's failure.
    void StartLua();
    void StartMain();
    void StartLooper();
    void OpenLibs();

    void CallFunction(const std::string& funcName, const Args& args = std::nullopt);
    Value InvokeFunction(const std::string& funcName, const Args& args = std::nullopt);
    void LazyCallFunction(const std::string& funcName, const Args& args = std::nullopt);
    void DoFile(const std::string& filename);
    void LuaGC();
    void Collect();
    void Close();
    void AttachProfiler();
    void DetachProfiler();
    void OpenCJson();
    void SetupHotUpdate();
    void HotUpdate();
    bool GameIsLoaded() const { return gameLoaded; }

    // The asset name the bundle loader reads for a file or module name. Throws
    // std::runtime_error "Do not support this platform." for a platform without a script folder.
    static std::string MapScriptName(const std::string& name, engine::RuntimePlatform platform,
                                     bool use32);

    // The state for lookups from host code: nullptr while absent or not yet prepared.
    engine::LuaState* GetState() const;
    bool isPreparing() const { return worker_.joinable() && !workerDone_.load(); }
    const PreparationTimes& preparationTimes() const { return preparationTimes_; }
    // Set once Close has begun; a preparation still running then stops before it marks the
    // state prepared.
    bool isClosing() const { return closing_.load(); }

    std::shared_ptr<engine::AssetBundle> luaBundle;
    std::string luaHash;
    std::string luaHash64;
    bool gameLoaded = false;
    std::atomic<bool> statePrepared{false};
    bool UseLua32 = false;
    std::unique_ptr<engine::LuaState> luaState;
    engine::Handle<engine::LuaLooper> luaLooper;
    std::shared_ptr<engine::LuaTable> profiler;

    void Awake() override;
    void OnDestroy() override;

private:
    bool Owner() const { return _inst == this; }
    void Prepare(std::function<void()> callback, float started);
    std::optional<std::vector<uint8_t>> LoadScript(const std::string& name) const;
    void JoinWorker();
    template <class Body>
    void Guarded(Body&& body);

    static inline LuaScriptMgr* _inst = nullptr;
    PreparationTimes preparationTimes_;  // written by the worker until workerDone_
    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    std::atomic<bool> closing_{false};
    bool inert_ = false;  // a second host: does nothing at all
};
