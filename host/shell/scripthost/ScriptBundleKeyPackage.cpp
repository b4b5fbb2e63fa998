// The key setting as the host finds it: a settings asset of the package.
#include <nlohmann/json.hpp>

#include "host/shell/scripthost/ScriptBundleKey.h"
#include "host/shell/scripthost/ScriptBundleTexts.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"

namespace Morvandel {

ScriptBundleKey ScriptBundleKey::FromPackage() {
    auto setting =
        engine::Resources::Load<engine::SettingsAsset>(scriptbundle_texts::kKeySettingPath);
    if (!setting) {
        throw ScriptBundleKeyError(std::string(scriptbundle_texts::kKeyMissing) +
                                   scriptbundle_texts::kKeySettingPath + ".asset");
    }
    return FromJson(setting->data());
}

}  // namespace Morvandel
