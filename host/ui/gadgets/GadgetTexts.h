// The fixed texts of the small interface components.
#pragma once

namespace gadget_texts {

// {0}: the index asked for.
inline constexpr const char* kNoPicAtIndex = "未找到index为{0}的图片";
// {0}: the name asked for.
inline constexpr const char* kNoPicNamed = "未找到name为{0}的图片";

}  // namespace gadget_texts
