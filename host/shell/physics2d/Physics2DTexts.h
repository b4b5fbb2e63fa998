// Fixed texts of the 2D prediction manager and its items.
#pragma once

namespace physics2d_texts {

// Supplies the message strings as inline constexpr pointers, so every source file that includes
// the header shares one definition of each.
inline constexpr const char* kSingleton = "Physics2DMgr is singleton.";
inline constexpr const char* kNoBody = "Physics2DItem: the object has no 2D body to record";
inline constexpr const char* kBodyGone = "Physics2DItem: the recorded 2D body is gone";
inline constexpr const char* kTransformGone = "Physics2DItem: the recorded transform is gone";
inline constexpr const char* kNoRecord = "Physics2DItem: nothing was recorded to resume";
inline constexpr const char* kNoItem = "Physics2DMgr: a registered item is missing";
inline constexpr const char* kNoManager = "Physics2DMgr: no manager is registered";
inline constexpr const char* kDurationNotFinite = "Physics2DMgr: the duration must be finite";
// A finite duration can still fail: in single precision, 1000000 minus a step of 0.02 rounds back
// to 1000000, so a countdown would never end.
inline constexpr const char* kDurationTooLarge =
    "Physics2DMgr: the duration is too large to be stepped in fixed steps";

}  // namespace physics2d_texts
