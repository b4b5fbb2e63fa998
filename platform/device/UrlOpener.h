// Opening a web address in the system browser. The simulated phone has none: every address is
// recorded and logged, and nothing is opened. Main thread.
#pragma once

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    static void OpenURL(const std::string& url);
    // The addresses asked for, in order (tests).
    static const std::vector<std::string>& Opened();
    static void Clear();
};

}  // namespace engine
