// The fixed texts of the widget library: log prefixes of the pointer relay and the pool's
// failure, quoted by the code and the tests alike.
#pragma once

namespace widget_texts {

// Prefixes of the per-object relay's warnings, one per event (note the lower-case scroll one).
inline constexpr const char* kOnPointerEnter = "OnPointerEnter:";
inline constexpr const char* kOnPointerExit = "OnPointerExit:";
inline constexpr const char* kOnPointerDown = "OnPointerDown:";
inline constexpr const char* kOnPointerUp = "OnPointerUp:";
inline constexpr const char* kOnPointerClick = "OnPointerClick:";
inline constexpr const char* kOnInitializePotentialDrag = "OnInitializePotentialDrag:";
inline constexpr const char* kOnBeginDrag = "OnBeginDrag:";
inline constexpr const char* kOnDrag = "OnDrag:";
inline constexpr const char* kOnEndDrag = "OnEndDrag:";
inline constexpr const char* kOnDrop = "OnDrop:";
inline constexpr const char* kOnScroll = "onScroll:";
inline constexpr const char* kOnSelect = "OnSelect:";
inline constexpr const char* kOnUpdateSelected = "OnUpdateSelected:";
inline constexpr const char* kOnMove = "OnMove:";

inline constexpr const char* kPoolDoubleRecycle =
    "Internal error. Trying to destroy object that is already released to pool.";

// The curve carousel's complaints: an even item count (error), no slot matching the clicked
// item (warning).
inline constexpr const char* kEnhanceOddCount =
    "item count is invaild,please set odd count! just support odd count.";
inline constexpr const char* kEnhanceMoveIndexInvalid = "*****Move Index count is invalid.";

// The font GameUITools.font looks for.
inline constexpr const char* kDefaultFontName = "Arial";

}  // namespace widget_texts
