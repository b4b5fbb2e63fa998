// The platform's player class on the simulated Java side: the class whose static field holds
// the current activity, as the engine's Android player does. Names are the platform's own.
#pragma once

#include <memory>

#include "platform/android/Java.h"

namespace android {

inline constexpr const char* kPlayerClass = "org.gamehost.player.GamePlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";
inline constexpr const char* kActivityClass = "android.app.Activity";

// Registers the player class; its field kCurrentActivityField answers one activity object
// (of class kActivityClass, without methods) for the rest of the process.
void RegisterPlayerClass();
// The same with the given activity object (a simulated activity with methods of its own).
void RegisterPlayerClass(std::shared_ptr<JavaObject> activity);

}  // namespace android
