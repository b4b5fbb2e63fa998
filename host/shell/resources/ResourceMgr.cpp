/*
 * Registers the first manager that wakes as the shared instance and adds a shader cache on top of
 * the bundle loads. A shader load runs as a bundle load, then a load of all shaders in it, then
 * the caching, and last the caller's callback, so a lookup in that callback already finds the new
 * shaders. A map serves the lookups, and a list beside it keeps the names in order for the text
 * output.
 */
#include "host/shell/resources/ResourceMgr.h"

#include "host/shell/resources/ResourceMgrDetail.h"
#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Shader.h"
#include "platform/assets/TextFile.h"
#include "platform/lua/LuaLog.h"

void ResourceMgr::Awake() {
    BaseResourceMgr::Awake();
    if (_inst != nullptr) {
        engine::LuaLog::Warning(resource_texts::kResourceMgrSingleton);
        return;
    }
    _inst = this;
}

void ResourceMgr::OnDestroy() {
    // An unregistered second instance must not clear the registration of the first when it is
    // destroyed.
    if (_inst == this) {
        _inst = nullptr;  // never leave the static pointing at a destroyed component
    }
}

// Both release flags are passed to the second load, which gives the bundle's reference back only
// after the callback has run.
void ResourceMgr::LoadShaderAndCached(const std::string& path, ActionCallback callback,
                                      bool clearRef, bool unloadBundle) {
    // A bundle that failed to load reaches LoadAllAssetAsync as null, which delivers an empty
    // array, so the callback still runs.
    loadAssetBundleAsync(path, AssetBundleCallback::FromFunctor(
                                   [this, callback, clearRef, unloadBundle](Bundle bundle) {
                                       LoadAllAssetAsync(
                                           std::move(bundle),
                                           &engine::AssetTypeOf<engine::Shader>::value,
                                           AssetArrayCallback::FromFunctor(
                                               [this, callback](std::vector<Asset> assets) {
                                                   CacheShaders(assets);
                                                   resource_detail::Deliver(callback);
                                               },
                                               this),
                                           clearRef, unloadBundle);
                                   },
                                   this));
}

void ResourceMgr::CacheShaders(const std::vector<Asset>& assets) {
    for (const Asset& asset : assets) {
        // The cast gives null for a null asset or another type, and such assets are skipped.
        auto shader = std::dynamic_pointer_cast<engine::Shader>(asset);
        // The insertion fails for a name already cached, so the order list and the engine's
        // registration get each name once.
        if (shader && _shaderCached.emplace(shader->name(), shader).second) {
            shaderOrder_.push_back(shader->name());
            // Materials made at run time find the shader by name (Shader::Find).
            engine::Shader::Register(shader);
        }
    }
}

std::shared_ptr<engine::Shader> ResourceMgr::GetShader(const std::string& name) const {
    auto it = _shaderCached.find(name);
    return it == _shaderCached.end() ? nullptr : it->second;
}

void ResourceMgr::OutputShaderCached(const std::string& path) const {
    // The separator goes between names only: A and B give two lines with no newline at the end,
    // and an empty cache writes an empty text.
    std::string text;
    for (size_t i = 0; i < shaderOrder_.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += shaderOrder_[i];
    }
    engine::WriteFileAtomically(path, std::string_view(text));
}
