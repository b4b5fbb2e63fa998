// The concrete asset-bundle manager on the start scene: everything of BaseResourceMgr, the
// registered single instance through which every caller reaches the manager, and a cache of
// shaders by name filled from shader bundles.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/shell/resources/BaseResourceMgr.h"

namespace engine {
class Shader;
}  // namespace engine

class ResourceMgr : public BaseResourceMgr {
public:
    // The instance registered when it woke; null before (and after it is destroyed).
    static ResourceMgr* Inst() { return _inst; }

    // The base wake, then the registration; a second instance warns and stays unregistered.
    void Awake() override;
    void OnDestroy() override;

    // Loads every shader of the bundle into the cache (the first shader of a name stays), then
    // calls the callback when one is given, also when the bundle could not be loaded.
    void LoadShaderAndCached(const std::string& path, ActionCallback callback, bool clearRef,
                             bool unloadBundle);
    // The cached shader of that name, or null.
    std::shared_ptr<engine::Shader> GetShader(const std::string& name) const;
    // Writes the cached names in caching order joined by "\n", as UTF-8 without a byte-order
    // mark, replacing the file. Throws engine::IoError when the file cannot be written.
    void OutputShaderCached(const std::string& path) const;

private:
    void CacheShaders(const std::vector<Asset>& assets);

    static inline ResourceMgr* _inst = nullptr;
    std::unordered_map<std::string, std::shared_ptr<engine::Shader>> _shaderCached;
    std::vector<std::string> shaderOrder_;  // _shaderCached's names in caching order
};
