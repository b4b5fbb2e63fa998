// The gateway chooser's entry readers over arbitrary text: install-data lines and the saved
// list from the preferences (which a damaged file can hold). No failure on any text, and the
// saved form of what was read reads back as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/patch/version/ServerInfo.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        (void)ServerInfoLine::FromInstallLine(line);
    }
    const auto saved = ServerInfoLine::FromSavedText(text);
    const std::string again = ServerInfoLine::ToSavedText(saved);
    if (ServerInfoLine::ToSavedText(ServerInfoLine::FromSavedText(again)) != again) {
        std::abort();
    }
    return 0;
}
