// Camera-mask, layer, particle, vibration and collection functions of LuaHelper.
#include "host/present/ParticleSystemEvent.h"
#include "host/render/floortile/FloorTileRenderer.h"
#include "host/shell/utilities/ComponentUtility.h"
#include "host/shell/utilities/LuaHelper.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "host/shell/utilities/UtilityTexts.h"
#include "platform/assets/LayerNames.h"
#include "platform/core/BehaviourTreeOwner.h"
#include "platform/core/Errors.h"
#include "platform/core/Handheld.h"
#include "platform/core/NavMesh.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRenderData.h"
#include "platform/render/FreeLookCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace {

// Returns its argument so that lookups can be nested in one expression. A non-null pointer to a
// destroyed object counts as missing too.
template <class T>
T* Require(T* argument) {
    if (argument == nullptr || argument->IsDestroyed()) {
        throw engine::NullReferenceError();
    }
    return argument;
}

// Layer 5 gives 1 << 5 = 32, and a negative layer gives 0, since shifting by a negative count is
// undefined. The shift is done unsigned so that layer 31 can reach the top bit.
int32_t MaskOf(std::string_view layerName) {
    const int layer = engine::LayerNames::NameToLayer(layerName);
    return layer < 0 ? 0 : static_cast<int32_t>(1u << static_cast<unsigned>(layer));
}

// Adds the render data when the camera's object has none, so callers can write to the result
// without a test. The camera is dereferenced before any check here, so callers must pass it
// through Require first.
engine::CameraRenderData* RenderDataOf(engine::Camera* camera) {
    return ComponentUtility::GetOrAddComponent<engine::CameraRenderData>(
        Require(camera->sceneObject()));
}

}  // namespace

int32_t LuaHelper::NameToLayer(std::string_view layerName) {
    return engine::LayerNames::NameToLayer(layerName);
}

void LuaHelper::SetCamCullingMask(engine::Camera* camera, std::string_view layerName) {
    Require(camera);
    // One lookup feeds both masks, which keeps them equal. An unknown layer name writes 0 to both
    // instead of leaving the old values.
    const int32_t mask = MaskOf(layerName);
    camera->set_cullingMask(mask);
    RenderDataOf(camera)->volumeLayerMask = mask;
}

void LuaHelper::ResetCamCullingMask(engine::Camera* camera, int32_t mask) {
    Require(camera);
    camera->set_cullingMask(mask);
    // Only the volume mask is looked up by name; the caller's `mask` does not affect it.
    RenderDataOf(camera)->volumeLayerMask = MaskOf("Default");
}

void LuaHelper::SetParticleMain(engine::Transform* transform, std::string_view propertyName,
                                float value) {
    engine::SceneObject* object = Require(Require(transform)->sceneObject());
    // The object and its particle system are resolved before the name is looked at, so a missing
    // system throws NullReferenceError even when propertyName is wrong as well.
    engine::ParticleSystem* system = Require(object->GetComponent<engine::ParticleSystem>());
    for (const auto& property : engine::ParticleSystem::MainModuleProperties()) {
        if (property.name != propertyName) {
            continue;
        }
        if (!property.takesCurve) {
            throw engine::ArgumentError(std::string(utility_texts::kNotACurve) +
                                        std::string(propertyName));
        }
        // `property.curve` is a pointer to member, so the table entry selects which field of the
        // main module is written, and a new setting needs no branch here.
        system->main().*property.curve = engine::MinMaxCurve{value};
        return;
    }
    throw engine::ArgumentError(std::string(utility_texts::kNoSuchProperty) +
                                std::string(propertyName));
}

void LuaHelper::SetParticleEndEvent(engine::SceneObject* object,
                                    const ParticleObjectCallback& callback) {
    // The component must already be there: unlike the camera's render data, it is not added on
    // demand, and its absence throws.
    Require(Require(object)->GetComponent<ParticleSystemEvent>())->endEvent = callback;
}

void LuaHelper::SetParticleSpeed(engine::SceneObject* object, float speed) {
    // The false argument leaves out inactive children. When no particle system is found, the loop
    // simply does nothing.
    for (engine::ParticleSystem* system :
         Require(object)->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        system->main().simulationSpeed = speed;
    }
}

void LuaHelper::Vibrate() {
    engine::Handheld::Vibrate();
}

engine::Vector3 LuaHelper::SampleNavMeshPosition(const engine::Vector3& position, float maxDistance,
                                                 int32_t areaMask) {
    engine::NavMeshHit hit;
    // `hit` is read only when the sampling reports success; otherwise the caller gets its own
    // position back.
    return engine::NavMesh::SamplePosition(position, hit, maxDistance, areaMask) ? hit.position
                                                                                 : position;
}

void LuaHelper::CopyLightMap(engine::SceneObject* source, engine::SceneObject* target) {
    // Both renderers are resolved before anything is written, so a missing one throws with the
    // target unchanged.
    const engine::Renderer* from = Require(Require(source)->GetComponent<engine::Renderer>());
    engine::Renderer* to = Require(Require(target)->GetComponent<engine::Renderer>());
    to->lightmapIndex = from->lightmapIndex;
    to->lightmapScaleOffset = from->lightmapScaleOffset;
}

void LuaHelper::BehaviourTreeSetIntVariableValue(engine::BehaviourTreeOwner* owner,
                                                 const std::string& name, int32_t value) {
    Require(owner)->blackboard().SetVariableValue(name, value);
}

void LuaHelper::SetOrbitCameraXAndY(engine::FreeLookCamera* camera, float x, float y) {
    Require(camera);
    camera->m_XAxis.Value = x;
    camera->m_YAxis.Value = y;
}

void LuaHelper::EngineGC() {
    // Host memory is freed as it is dropped; only the script host has something to collect.
    Require(LuaScriptMgr::Inst())->Collect();
}

int32_t LuaHelper::GetFloorTileRendererLayerIndex(
    KVRS::Rendering::FloorTileRenderer* floorTileRenderer, std::string_view name) {
    const auto& config = Require(floorTileRenderer)->config;
    // A missing configuration raises the same error as a missing renderer, whereas a configuration
    // with no layers falls through to -1.
    if (!config) {
        throw engine::NullReferenceError();
    }
    const auto& layers = config->layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The first match wins: with base maps "a", "b", "b", looking for "b" gives 1.
        if (layers[i].baseMapName == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}
