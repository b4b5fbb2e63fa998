// Fixed texts of the scene manager.
#pragma once

namespace scene_texts {
inline constexpr const char* kSceneOpMgrSingleton = "SceneOpManager is singleton.";
// Bundle paths of expression scenes begin with one of these (case-sensitive).
inline constexpr const char* kFaceControlPrefixes[] = {"vidi3z", "divora"};
}  // namespace scene_texts
