// The fixed texts of the download preferences and their panels, shared by the code and its tests.
#pragma once

namespace prefs_texts {

inline constexpr const char* kNoCheckFile = ": No Check File Need To Download.";
inline constexpr const char* kCheckFileMissing = "Check file not exist:";
inline constexpr const char* kSkipForceUpdate = "Skip force update:";

inline constexpr const char* kMainPanelTemplate = "PaintingPrefsPanel";
inline constexpr const char* kOtherPanelTemplate = "OtherPrefsPanel";

}  // namespace prefs_texts
