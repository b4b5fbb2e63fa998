// The background-download library's bridge, as far as the application shell tells it about the
// application's life: pause, resume and quit. The bridge to the library itself comes with the
// download subsystem; until then each notice is recorded, in order, so its callers can be checked.
#pragma once

#include <string>
#include <vector>

namespace DRNormalTool {

class DownloadTool {
public:
    DownloadTool() = delete;

    static void OnPause();
    static void OnResume();
    static void OnQuit();

    // The notices given so far: "OnPause", "OnResume", "OnQuit".
    static const std::vector<std::string>& notices();
    static void ClearNotices();
};

}  // namespace DRNormalTool
