// Fixed texts of the script host, its ABI detection and its named entry points, shared by the
// code and its tests.
#pragma once

namespace scripthost_texts {

inline constexpr const char* kSingleton = "LuaScriptMgr is singleton.";
inline constexpr const char* kUseBundle = "use lua bundle";
inline constexpr const char* kNotFoundPrefix = "Can not found: ";
inline constexpr const char* kNotFoundSuffix = " at bundle.";
inline constexpr const char* kUnsupportedPlatform = "Do not support this platform.";
inline constexpr const char* kRegisterCost = "Register lua type time cost: ";
inline constexpr const char* kMainCost = "Do main.lua cost time: {0}";
inline constexpr const char* kFailure = "{0}\n{1}";

// Scripts the host runs by name.
inline constexpr const char* kMainScript = "main.lua";
inline constexpr const char* kDestroyScript = "destory.lua";
inline constexpr const char* kHotUpdateChunk = "LuaState";
inline constexpr const char* kHotUpdateSetup =
    "require 'Framework.lua_hotupdate.hotupdateTest'\n"
    "HU = require 'Framework.lua_hotupdate.luahotupdate'\n"
    "HU.Init('Framework.lua_hotupdate.hotupdatelist', {'../LuaScripts'}, print)";
inline constexpr const char* kHotUpdateRun = "HU.Update()\nprint('reload lua state success')";
// The runtime's script profiler module (the scripts provide it when they want profiling).
inline constexpr const char* kProfilerModule = "luaruntime.profiler";

// Platform folders of the script bundle's assets.
inline constexpr const char* kFolderAndroid64 = "assets/luabuilds/Android/arm64/";
inline constexpr const char* kFolderAndroid32 = "assets/luabuilds/Android/normal/";
inline constexpr const char* kFolderMac = "assets/luabuilds/luavm/";
inline constexpr const char* kFolderIos64 = "assets/luabuilds/iOS/x64/";
inline constexpr const char* kFolderIos32 = "assets/luabuilds/iOS/x86/";

// The two preparation entry points, looked up by qualified name.
inline constexpr const char* kBinderClass = "LuaBinder, gamehost";
inline constexpr const char* kBinderMethod = "Bind";
inline constexpr const char* kDelegateClass = "DelegateFactory, gamehost";
inline constexpr const char* kDelegateMethod = "Init";
inline constexpr const char* kTypeNotFound = "cannot find type {0} in {1}";

// ABI detection.
inline constexpr const char* kAbiLibBase = "GetAndroidAbi libBase: ";
inline constexpr const char* kAbiLibPath = "GetAndroidAbi libPath: ";
inline constexpr const char* kAbiNoLibPath = "GetAndroidAbi: libPath does not exist.";
inline constexpr const char* kAbiDetected = "GetAndroidAbi Detected ABI: ";
inline constexpr const char* kAbiSubDirCount = "GetAndroidAbi Sub dir count: {0}";
inline constexpr const char* kAbiUnknown = "unknown";

}  // namespace scripthost_texts
