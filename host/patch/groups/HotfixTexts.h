// Log texts of the start-up update.
#pragma once

namespace DramSel::CarvoskRuntime::hotfix_texts {

// Holds fixed log texts as compile-time constants; those with "{0}" or "{1}" are templates, whose
// placeholders must be replaced before the text is complete.
inline constexpr const char* kCheckMajorResFailed = "check major res failed.";
inline constexpr const char* kGroupErrorCode = "{0} error code : {1}";
inline constexpr const char* kDownloadFailed = "Download {0} failed";
inline constexpr const char* kUnusableEntry = "unusable version entry: ";
inline constexpr const char* kNoFirstGroupEntry = "no version entry for the first group ";

}  // namespace DramSel::CarvoskRuntime::hotfix_texts
