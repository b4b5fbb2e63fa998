// Fixed texts of the script bundle, its key setting and the config-data slices, shared by the
// code and its tests.
#pragma once

namespace scriptbundle_texts {

// The key setting: resources path (without extension) and failures.
inline constexpr const char* kKeySettingPath = "Settings/ScriptBundleKey";
inline constexpr const char* kKeyMissing = "script bundle key setting is missing: resources/";
inline constexpr const char* kKeyMalformed = "script bundle key setting is malformed: ";
inline constexpr const char* kKeyUnreadable = "script bundle key setting cannot be read: ";

// Decipher limits.
inline constexpr const char* kFileTooShort = "script bundle is shorter than its 4-byte length";
inline constexpr const char* kBadTrailerLength = "script bundle trailer length out of range: ";
inline constexpr const char* kBodyTooShort = "script bundle body is shorter than 8 bytes: ";

// Config-data slices.
inline constexpr const char* kNegativeSlice = "config slice with a negative offset or size: ";
inline constexpr const char* kSlicePastEnd = "config slice runs past the end of ";
inline constexpr const char* kConfigOpenFailed = "cannot open config file: ";
inline constexpr const char* kSliceReadFrom = " (config slice read from ";
inline constexpr const char* kConfigCloseFailed = "cannot close config file: ";
inline constexpr const char* kNoState = "no script state for config data";
inline constexpr const char* kBadFraming = "config chunk is not framed as a config-data dump";
inline constexpr const char* kBadSlice = "config slice is not a sequence of whole prototypes: ";
// Prototypes whose instructions or constants the verifier refuses; the reason and offset follow.
inline constexpr const char* kUnsafeBytecode = "config slice holds bytecode that does not verify: ";

}  // namespace scriptbundle_texts
