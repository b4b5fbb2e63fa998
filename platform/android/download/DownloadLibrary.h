// A stand-in of the maker's background-download library on the simulated Java side: the class
// com.dr.download.impl.Api, whose singleton downloads lists of hash-list lines ("path,size,md5")
// from a base URL into a root folder on worker threads of its own, and reports each file, the
// progress and the end to the registered callback proxy (or, by setting, as text messages to
// the receiver object). Names of our own: the registration method and the callback interface.
#pragma once

#include <chrono>
#include <string>

namespace android::download {

inline constexpr const char* kApiClass = "com.dr.download.impl.Api";
inline constexpr const char* kCallbackInterface = "com.dr.download.impl.DownloadCallback";
inline constexpr const char* kRegisterMethod = "setDownloadCallback";

struct DownloadLibrarySettings {
    int workers = 2;  // transfers at a time
    // Longest real time without a received byte before a transfer fails.
    std::chrono::milliseconds stallLimit{30000};
    // Report through text messages to receiverObject instead of the proxy.
    bool textMessages = false;
    std::string receiverObject = "DRDownload_SceneObject";
    // Shortest real time between two progress reports that no file's end caused.
    std::chrono::milliseconds progressInterval{500};
};

// Registers kApiClass with a new library object made with these settings. The library object
// of an earlier registration is destroyed first (its threads joined, no further report).
void RegisterDownloadLibrary(DownloadLibrarySettings settings = {});

}  // namespace android::download
