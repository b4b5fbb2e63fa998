/*
 * Publishes asset loading to Lua as the static library `Resources`. Each loading name carries two
 * signatures, with and without an asset type, and thin adapters forward both to the host's
 * Resources calls without keeping any state.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <memory>
#include <string>

#include "host/bindings/common/AssetTypeArg.h"
#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/assets/Resources.h"
#include "platform/lua/LuaBinding.h"

using namespace engine::bind;
using engine::Object;
using engine::Resources;
using bindings::AssetTypeArg;

namespace {

std::shared_ptr<Object> Load(std::string_view path) {
    return Resources::Load(path);
}
// The script's type argument arrives wrapped, and the host loader is given the `type` member
// inside it.
std::shared_ptr<Object> LoadOfType(std::string_view path, AssetTypeArg type) {
    return Resources::Load(path, type.type);
}
// Takes an owned string where Load takes a view, so the text handed to the asynchronous call does
// not depend on memory that Lua may collect.
std::shared_ptr<engine::AssetBundleRequest> LoadAsync(std::string path) {
    return Resources::LoadAsync(std::move(path));
}
std::shared_ptr<engine::AssetBundleRequest> LoadAsyncOfType(std::string path, AssetTypeArg type) {
    return Resources::LoadAsync(std::move(path), type.type);
}
// Taking a reference means the host is handed the address of an existing object, never null.
void UnloadAsset(Object& asset) {
    Resources::UnloadAsset(&asset);
}

}  // namespace

void engine_ResourcesWrap::Register(engine::LuaState& state) {
    StaticLib(state, "Resources")
        .Function<Fn<&Load>, Fn<&LoadOfType>>("Load")
        .Function<Fn<&LoadAsync>, Fn<&LoadAsyncOfType>>("LoadAsync")
        .Function<Fn<&UnloadAsset>>("UnloadAsset")
        .Function<Fn<&Resources::UnloadUnusedAssets>>("UnloadUnusedAssets")
        .End();
}
