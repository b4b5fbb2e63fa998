/*
 * Supplies the transfer limits, either from the optional settings asset or from the defaults.
 * Loading tests for the file first and parses only when it is there; parsing then checks the
 * range, so the loaded limit is usable as a wait time.
 */
#include "host/patch/groups/UpdateSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "host/patch/groups/GroupTexts.h"
#include "host/patch/groups/SettingsAssetReader.h"
#include "platform/assets/Package.h"
#include "platform/assets/TextFile.h"

namespace DramSel::CarvoskRuntime {

namespace {
constexpr double kMaxLimitSeconds = 86400;
}

// Rounds to the nearest millisecond instead of cutting off: 2.0006 seconds give 2001 ms.
std::chrono::milliseconds UpdateSettings::hashListStallLimit() const {
    return std::chrono::milliseconds(std::llround(hashListStallLimitSeconds * 1000));
}

UpdateSettings UpdateSettings::FromJson(const nlohmann::json& json, const std::string& assetName) {
    const SettingsAssetReader read(assetName, json);
    UpdateSettings settings;
    read.Number("hashListStallLimitSeconds", settings.hashListStallLimitSeconds);
    // A limit of 0 would mean none, and a start-up that waits for ever on a silent host.
    if (!(settings.hashListStallLimitSeconds > 0 &&
          settings.hashListStallLimitSeconds <= kMaxLimitSeconds)) {
        // The negated range test also brings a NaN here, since both comparisons are false for it.
        throw GroupSettingsError(std::string(group_texts::kSettingsMalformed) + assetName +
                                 ": member \"hashListStallLimitSeconds\" must be above 0 and at "
                                 "most 86400");
    }
    return settings;
}

UpdateSettings UpdateSettings::Load() {
    const std::string file = std::string(kResourcePath) + ".asset";
    // The shared loader throws for a missing asset, so absence has to be settled before calling
    // it. A file that is present but malformed still raises.
    if (!engine::Package::IsOpen() ||
        !engine::IsRegularFile(engine::Package::resourcesPath() + "/" + file)) {
        return {};
    }
    return FromJson(SettingsAssetReader::Load(kResourcePath), kResourcePath);
}

}  // namespace DramSel::CarvoskRuntime
