// The interface toolbox's script table: its static functions, and "New" for scripts that make
// an instance. The host's template test is published as IsPrefab and under its own name
// IsTemplate, through one glue function.
#include <string>
#include <vector>

#include "host/bindings/ui/ToolboxWraps.h"
#include "host/ui/toolbox/UIUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace {

void ClearAllChildren(engine::Object* oo) {
    UIUtil::ClearChildren(oo);
}
void ClearChildrenExcept(engine::Object* oo, const std::vector<std::string>& matchStrs) {
    UIUtil::ClearChildren(oo, matchStrs);
}
bool IsSceneObject(engine::Object* go) {
    return UIUtil::IsSceneObject(go);
}

}  // namespace

void UIUtilWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using U = UIUtil;
    using IsTemplate = Fn<&U::IsTemplate>;
    Class<U>(state, "UIUtil")
        .Function<Fn<&U::AddCameraTexture>>("AddCameraTexture")
        .Function<Fn<&U::SetLayerRecursively>>("SetLayerRecursively")
        .Function<Fn<&U::ClearTextureRef>>("ClearTextureRef")
        .Function<Fn<&U::ClearImageSprite>>("ClearImageSprite")
        .Function<Fn<&U::ClearMaterial>>("ClearMaterial")
        .Function<Fn<&U::ClearSharedMaterial>>("ClearSharedMaterial")
        .Function<IsTemplate>("IsPrefab")
        .Function<IsTemplate>("IsTemplate")
        .Function<Fn<&IsSceneObject>>("IsSceneObject")
        .Function<Fn<&U::preLoadFont>>("preLoadFont")
        .Function<Fn<&ClearAllChildren>, Fn<&ClearChildrenExcept>>("ClearChildren")
        .Function<Fn<&U::SetUIActiveViaLayer>>("SetUIActiveViaLayer")
        .Function<Fn<&U::SetUIActiveViaCG>>("SetUIActiveViaCG")
        .Function<Fn<&U::SetUIActiveViaLayerForChild>>("SetUIActiveViaLayerForChild")
        .New<Ctor<>>()
        .ToString()
        .End();
}
