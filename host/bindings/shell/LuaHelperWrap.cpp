// LuaHelper for the scripts: a static table of its 48 functions and EmptyEvent. The glue below
// adapts host signatures where the scripts see another form: arrays in place of fixed-size
// results, the callback row the scripts hand over, the optional arguments of SetConfVal, and the
// orbit-camera axes also published under the name "SetFreeLookCameraXAndY".
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/UtilityWraps.h"
#include "host/render/floortile/FloorTileRenderer.h"
#include "host/shell/utilities/LuaHelper.h"
#include "host/ui/EventTriggerListener.h"
#include "platform/core/BehaviourTreeOwner.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/render/FreeLookCamera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace {

using engine::Vector3;

// The component type is the name the component registry knows it by.
engine::Component* GetOrAddComponentForLua(engine::Object* objectOrComponent,
                                           const std::string& componentType) {
    // Forwards the name unchanged and returns the host's raw pointer as it is, so this layer adds
    // no ownership and no check of its own.
    return LuaHelper::GetOrAddComponentForLua(objectOrComponent, componentType);
}

// Keeps a plain engine::Object* parameter, the same form the other glue here uses for objects
// coming from a script.
std::string ShowOb(engine::Object* value) {
    // The cast makes the argument exactly a const engine::Object*, so overload resolution in
    // LuaHelper works on that type and not on the mutable pointer.
    return LuaHelper::ShowOb(static_cast<const engine::Object*>(value));
}

// Turns the host's fixed array of four corners into a vector, the form in which scripts receive
// arrays. The order of the corners is kept.
std::vector<Vector3> GetWorldCorners(engine::RectTransform* rect) {
    const std::array<Vector3, 4> corners = LuaHelper::GetWorldCorners(rect);
    // Braces around two iterators select the vector's range constructor, because an iterator is
    // not a Vector3. The result therefore has four elements, and the local array can go away once
    // they are copied.
    return {corners.begin(), corners.end()};
}

// Names the callback by its listed type, so the binding knows which signature to build from the
// script's function. It is taken by value, so this glue holds its own copy while the host call
// runs.
void SetParticleEndEvent(engine::SceneObject* object,
                         callbacks::System_Action_engine_Object callback) {
    LuaHelper::SetParticleEndEvent(object, callback);
}

// Gives the four decoded fields as a vector in the host's order. Its counterpart
// EncodeAgoraLayerProt is bound directly, since its signature needs no such change.
std::vector<uint32_t> DecodeAgoraLayerProt(uint32_t value) {
    const std::array<uint32_t, 4> fields = LuaHelper::DecodeAgoraLayerProt(value);
    // The range constructor is chosen here too: iterators do not convert to uint32_t, so this
    // yields the four fields and not a list of two.
    return {fields.begin(), fields.end()};
}

// Three, four or five arguments; what the script leaves out is passed as none.
void SetConfVal3(const std::string& configName, int32_t startPos, int32_t size) {
    // For example, a call with "a", 0 and 16 reaches the host as "a", 0, 16, no folder path and a
    // null last argument.
    LuaHelper::SetConfVal(configName, startPos, size, std::nullopt, nullptr);
}
// Adds the folder path to the short form. The optional is handed on unchanged, so an empty one
// gives the host the same call as SetConfVal3.
void SetConfVal4(const std::string& configName, int32_t startPos, int32_t size,
                 const std::optional<std::string>& configFolderPath) {
    LuaHelper::SetConfVal(configName, startPos, size, configFolderPath, nullptr);
}

}  // namespace

// Entries written with LuaHelper:: go straight to the host, and the unqualified ones go to the
// glue above. Pointing GetWorldCorners or DecodeAgoraLayerProt at the host instead would hand the
// binding a std::array, which the glue exists to avoid.
void LuaHelperWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using Orbit = Fn<&LuaHelper::SetOrbitCameraXAndY>;
    // The table is static, so the glue is bound with Fn and has no self parameter. The three
    // SetConfVal forms take three, four and five arguments, so their order does not decide which
    // one runs. The string keys are what scripts look up; renaming a host function leaves them
    // valid as long as the key stays the same.
    StaticLib(state, "LuaHelper")
        .Function<Fn<&GetOrAddComponentForLua>>("GetOrAddComponentForLua")
        .Function<Fn<&LuaHelper::SetActiveForLua>>("SetActiveForLua")
        .Function<Fn<&LuaHelper::SetParentForLua>>("SetParentForLua")
        .Function<Fn<&LuaHelper::CloneOb>>("CloneOb")
        .Function<Fn<&LuaHelper::EngineGC>>("EngineGC")
        .Function<Fn<&ShowOb>>("ShowOb")
        .Function<Fn<&LuaHelper::DrawLine>>("DrawLine")
        .Function<Fn<&LuaHelper::DrawText>>("DrawText")
        .Function<Fn<&LuaHelper::GetPlatform>>("GetPlatform")
        .Function<Fn<&LuaHelper::GetPlatformInt>>("GetPlatformInt")
        .Function<Fn<&LuaHelper::GetSDKChannelName>>("GetSDKChannelName")
        .Function<Fn<&LuaHelper::ScreenToLocal>>("ScreenToLocal")
        .Function<Fn<&LuaHelper::ScreenToWorld>>("ScreenToWorld")
        .Function<Fn<&GetWorldCorners>>("GetWorldCorners")
        .Function<Fn<&LuaHelper::UpdateTFLocalPos>>("UpdateTFLocalPos")
        .Function<Fn<&LuaHelper::NameToLayer>>("NameToLayer")
        .Function<Fn<&LuaHelper::SetCamCullingMask>>("SetCamCullingMask")
        .Function<Fn<&LuaHelper::ResetCamCullingMask>>("ResetCamCullingMask")
        .Function<Fn<&LuaHelper::SetGOParentGO>>("SetGOParentGO")
        .Function<Fn<&LuaHelper::SetGOParentTF>>("SetGOParentTF")
        .Function<Fn<&LuaHelper::CopyTransformInfoGO>>("CopyTransformInfoGO")
        .Function<Fn<&LuaHelper::CopyTransformInfoTF>>("CopyTransformInfoTF")
        .Function<Fn<&LuaHelper::SetTransformPos>>("SetTransformPos")
        .Function<Fn<&LuaHelper::SetTransformLocalPos>>("SetTransformLocalPos")
        .Function<Fn<&LuaHelper::SetTransformAngle>>("SetTransformAngle")
        .Function<Fn<&LuaHelper::SetTransformLocalAngle>>("SetTransformLocalAngle")
        .Function<Fn<&LuaHelper::SetTFChildActive>>("SetTFChildActive")
        .Function<Fn<&LuaHelper::ResetTF>>("ResetTF")
        .Function<Fn<&SetParticleEndEvent>>("SetParticleEndEvent")
        .Function<Fn<&LuaHelper::SetParticleMain>>("SetParticleMain")
        .Function<Fn<&LuaHelper::SetParticleSpeed>>("SetParticleSpeed")
        .Function<Fn<&LuaHelper::getHostByDomain>>("getHostByDomain")
        .Function<Fn<&LuaHelper::FilterEmoji>>("FilterEmoji")
        .Function<Fn<&LuaHelper::WrapContent>>("WrapContent")
        .Function<Fn<&LuaHelper::getGuid>>("getGuid")
        .Function<Fn<&LuaHelper::triggerEndDrag>>("triggerEndDrag")
        .Function<Fn<&LuaHelper::Vibrate>>("Vibrate")
        .Function<Fn<&LuaHelper::GetAgeRating>>("GetAgeRating")
        .Function<Fn<&LuaHelper::GetCHPackageType>>("GetCHPackageType")
        .Function<Fn<&SetConfVal3>, Fn<&SetConfVal4>, Fn<&LuaHelper::SetConfVal>>("SetConfVal")
        .Function<Fn<&LuaHelper::ChangeToggleValueWithoutNotify>>("ChangeToggleValueWithoutNotify")
        .Function<Fn<&LuaHelper::CopyLightMap>>("CopyLightMap")
        .Function<Fn<&LuaHelper::SampleNavMeshPosition>>("SampleNavMeshPosition")
        .Function<Fn<&LuaHelper::BehaviourTreeSetIntVariableValue>>(
            "BehaviourTreeSetIntVariableValue")
        // One host function under its own name and the name the scripts were written against.
        .Function<Orbit>("SetFreeLookCameraXAndY")
        .Function<Orbit>("SetOrbitCameraXAndY")
        .Function<Fn<&LuaHelper::GetFloorTileRendererLayerIndex>>("GetFloorTileRendererLayerIndex")
        .Function<Fn<&LuaHelper::EncodeAgoraLayerProt>>("EncodeAgoraLayerProt")
        .Function<Fn<&DecodeAgoraLayerProt>>("DecodeAgoraLayerProt")
        .Field<&LuaHelper::EmptyEvent>("EmptyEvent")
        .End();
}
