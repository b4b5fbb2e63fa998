// The key setting as the host finds it: a settings asset of the package.
#include <nlohmann/json.hpp>

#include "host/shell/scripthost/ScriptBundleKey.h"
#include "host/shell/scripthost/ScriptBundleTexts.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/TextFile.h"

namespace Morvandel {

ScriptBundleKey ScriptBundleKey::FromPackage() {
    auto setting =
        engine::Resources::Load<engine::SettingsAsset>(scriptbundle_texts::kKeySettingPath);
    if (!setting) {
        // The loader logs why a setting it found failed; the key's own error says it too.
        const std::string path = engine::Package::resourcesPath() + "/" +
                                 scriptbundle_texts::kKeySettingPath + ".asset";
        if (engine::IsRegularFile(path)) {
            try {
                engine::ParseJsonDocument(engine::ReadFileBytes(path), path);
            } catch (const std::exception& error) {
                throw ScriptBundleKeyError(std::string(scriptbundle_texts::kKeyUnreadable) +
                                           error.what());
            }
        }
        throw ScriptBundleKeyError(std::string(scriptbundle_texts::kKeyMissing) +
                                   scriptbundle_texts::kKeySettingPath + ".asset");
    }
    return FromJson(setting->data());
}

}  // namespace Morvandel
