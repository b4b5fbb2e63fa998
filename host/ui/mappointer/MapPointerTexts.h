// The fixed texts of the world-map pointers.
#pragma once

namespace map_pointer_texts {

// Logged as an error when a colour-mask click listener is asked for without a pointer relay.
inline constexpr const char* kNoPointerListener = "without Component EventTriggerListener";

}  // namespace map_pointer_texts
