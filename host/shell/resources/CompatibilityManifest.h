// The build manifest read from the manifest bundle "dependencies", in either of the two forms the
// build produces: the build pipeline's compatibility form (the one Init reads) or the classic
// bundle manifest. Questions go to whichever form is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class BuildManifest;
}  // namespace engine

class CompatibilityManifest {
public:
    // Selects the classic form in the constructor.
    struct Legacy {};

    explicit CompatibilityManifest(std::shared_ptr<engine::BuildManifest> manifest)
        : sbpManifest(std::move(manifest)) {}
    CompatibilityManifest(Legacy, std::shared_ptr<engine::BuildManifest> manifest)
        : legacyManifest(std::move(manifest)) {}

    // Direct and indirect dependencies of the bundle. Both log "依赖文件读取失败" to the
    // engine log and return nothing when neither form is set.
    std::vector<std::string> GetAllDependencies(const std::string& assetBundleName) const;
    std::vector<std::string> GetAllAssetBundles() const;

    std::shared_ptr<engine::BuildManifest> sbpManifest;
    std::shared_ptr<engine::BuildManifest> legacyManifest;

private:
    const engine::BuildManifest* Form() const;
};
