// The fixed texts of the form-POST client and the conversion report.
#pragma once

namespace webrequest_texts {

inline constexpr const char* kRespond = "respond:";
inline constexpr const char* kConversionPath = "/pagead/conversion/app/1.0";
inline constexpr const char* kSdkVersion = "1.9.5r6";
inline constexpr const char* kTimestampSuffix = ".000001";

}  // namespace webrequest_texts
