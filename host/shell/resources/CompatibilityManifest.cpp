/*
 * Answers questions about bundle names and dependencies by choosing one of two manifest forms on
 * each call and passing the question on, with an empty list when there is none.
 */
#include "host/shell/resources/CompatibilityManifest.h"

#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/BuildManifest.h"
#include "platform/core/Log.h"

// When both forms are set, sbpManifest wins. The returned pointer is borrowed from the member that
// owns it.
const engine::BuildManifest* CompatibilityManifest::Form() const {
    if (sbpManifest) {
        return sbpManifest.get();
    }
    if (legacyManifest) {
        return legacyManifest.get();
    }
    engine::Log::Error(resource_texts::kManifestMissing);
    return nullptr;
}

std::vector<std::string> CompatibilityManifest::GetAllDependencies(
    const std::string& assetBundleName) const {
    const engine::BuildManifest* manifest = Form();
    return manifest ? manifest->GetAllDependencies(assetBundleName) : std::vector<std::string>{};
}

std::vector<std::string> CompatibilityManifest::GetAllAssetBundles() const {
    const engine::BuildManifest* manifest = Form();
    return manifest ? manifest->GetAllAssetBundles() : std::vector<std::string>{};
}
