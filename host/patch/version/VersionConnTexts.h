// The fixed texts of the version query: its progress texts (`VersionConn::State`) and its log
// lines, shared by the code and its tests.
#pragma once

namespace version_conn_texts {

// Progress texts of State.
inline constexpr const char* kWaitConnect = "待连接";
inline constexpr const char* kNetworkError = "网络错误";
inline constexpr const char* kConnectFailed = "连接失败";
inline constexpr const char* kWaitReply = "等待回复包";
inline constexpr const char* kSendFailed = "发送请求失败";
inline constexpr const char* kConnectionError = "连接错误";
inline constexpr const char* kDataReceived = "收到数据";
inline constexpr const char* kDataError = "数据错误";

// Log lines (the script runtime's logger); the warnings are formats for FormatText.
inline constexpr const char* kVersionHost = "version host: ";
inline constexpr const char* kSocketErrorWarning = "建立连接错误，error code {0}";
inline constexpr const char* kConnectFailedWarning = "连接失败：{0} - {1}";
inline constexpr const char* kNotFetched = "Version does not fetched.";

// Beginnings of the reply's version entries.
inline constexpr const char* kGroupEntry = "$";
inline constexpr const char* kLuaHashEntry = "l-";
inline constexpr const char* kBackgroundTag = "dTag-";

}  // namespace version_conn_texts
