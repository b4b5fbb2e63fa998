// Fixed texts of the camera-brain relay and the dolly path end points.
#pragma once

namespace camera_texts {

inline constexpr const char* kBlendingFrom = "Blending from ";
inline constexpr const char* kTo = " to ";
inline constexpr const char* kCutTo = "Cut to ";
inline constexpr const char* kPointsNull = "Points Cant have null";
// Ours: a path of the list is missing, destroyed or has no waypoint.
inline constexpr const char* kPathsNull = "Paths Cant have null or empty path";
inline constexpr const char* kPointsNumber = "Points number should be ";
inline constexpr const char* kBuildSuccessful = "Build Sucessful";

}  // namespace camera_texts
