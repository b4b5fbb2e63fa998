// The fixed texts of object storage, quoted by the code and its tests alike.
#pragma once

namespace oss_texts {

inline constexpr const char* kEndpoint = "endpoint:";
inline constexpr const char* kUrl = " - url:";
inline constexpr const char* kUploadArgs = "bucketName:{0} - objectName:{1} - uploadFilePath:{2}";
inline constexpr const char* kDeleteArgs = "bucketName:{0} - objectName:{1} ";
inline constexpr const char* kDownloadArgs = "bucketName:{0} - objectName:{1} savePath:{2}";
// The state text of a stream put, which nothing reads.
inline constexpr const char* kPutState = "Notice user: put object finish";

// Our own texts.
inline constexpr const char* kNoClient = "The storage client is not initialised: call Init first";
inline constexpr const char* kNoStarterClient = "OSSStarter has no storage client yet";
inline constexpr const char* kCredentialFetchFailed = "The credential address could not be read: ";
inline constexpr const char* kCredentialNotJson = "The credential reply is no JSON object";
inline constexpr const char* kCredentialMember = "The credential reply has no member ";
inline constexpr const char* kUploadOpenFailed = "Cannot open the file to upload: ";
inline constexpr const char* kNotAnImage = "The downloaded object does not decode as PNG or JPEG: ";

}  // namespace oss_texts
