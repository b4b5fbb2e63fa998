// The concrete resource manager's script table: the shader cache and the registered instance.
// It publishes loadAssetBundleSync again; both tables reach the same host operation.
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Shader.h"
#include "platform/lua/LuaBinding.h"

namespace {

void LoadShaderAndCached(ResourceMgr& self, const std::string& path,
                         const callbacks::engine_Events_EventAction& callback, bool clearRef,
                         bool unloadBundle) {
    self.LoadShaderAndCached(path, callback, clearRef, unloadBundle);
}

}  // namespace

void ResourceMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<ResourceMgr, BaseResourceMgr>(state, "ResourceMgr")
        .Function<SelfFn<&LoadShaderAndCached>>("LoadShaderAndCached")
        .Function<Fn<&ResourceMgr::GetShader>>("GetShader")
        .Function<Fn<&ResourceMgr::OutputShaderCached>>("OutputShaderCached")
        .Function<Fn<&BaseResourceMgr::loadAssetBundleSync>>("loadAssetBundleSync")
        .Eq()
        .ToString()
        .Property<&ResourceMgr::Inst>("Inst")
        .End();
}
