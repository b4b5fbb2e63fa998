// The update system's own settings asset ("CKCaches/UpdateSettings"): limits of its transfers.
// The asset is optional; without it every member keeps its default.
#pragma once

#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace DramSel::CarvoskRuntime {

struct UpdateSettings {
    static constexpr const char* kResourcePath = "CKCaches/UpdateSettings";

    // Longest wait without a received byte of a group's server hash list.
    double hashListStallLimitSeconds = 30;

    std::chrono::milliseconds hashListStallLimit() const;

    // Throws GroupSettingsError naming `assetName` and the member of the wrong type or range
    // (a limit must be above 0 and at most a day).
    static UpdateSettings FromJson(const nlohmann::json& json, const std::string& assetName);
    // The defaults when the package has no such asset.
    static UpdateSettings Load();
};

}  // namespace DramSel::CarvoskRuntime
