// The skeletal characters' fixed texts and names.
#pragma once

namespace skeleton_texts {

// The holder of a bone's attached objects is named this plus the bone's name.
inline constexpr const char* kFollowerSign = "follower_";
// Logged at info level through the script runtime's logger, followed by the shader name.
inline constexpr const char* kNoShader = "Can not find shader : ";
// Logged by the UI character for an animation its data lacks: this, the object's name, the
// separator, then the animation's name.
inline constexpr const char* kNoAnimation = "不存在动作事件..";
inline constexpr const char* kNoAnimationSeparator = "...";
inline constexpr const char* kNoSkeletonData = "skeletonData undefine";

// Shader values the character materials are driven through.
inline constexpr const char* kColor = "_Color";
inline constexpr const char* kMainTex = "_MainTex";
inline constexpr const char* kHeight = "_Height";
inline constexpr const char* kInvisible = "_Invisible";

}  // namespace skeleton_texts
