// The fixed texts of the input components: the scene objects they look up, the type name the
// zoom looks its scroll view up by, and the model's movement log.
#pragma once

namespace input_texts {

inline constexpr const char* kUICamera = "UICamera";
inline constexpr const char* kEventSystem = "EventSystem";
inline constexpr const char* kScrollRectType = "ScrollRect";
// Followed by the first touch's movement as "(x.xx, y.yy)".
inline constexpr const char* kTouchDelta = "touchDeltaPosition == ";
// The game pad's axes, in the order of StickController::axises.
inline constexpr const char* kHorizontal = "Horizontal";
inline constexpr const char* kVertical = "Vertical";

}  // namespace input_texts
