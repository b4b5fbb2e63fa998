// The scripts' utility library: scene-object and transform shortcuts, screen-to-rect
// projections, toggles changed without notifying, text filtering and cutting, identifiers, host
// name lookup, fixed platform answers, config-data slices and the layer-word packing.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "host/present/PresentCallbacks.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/device/DeviceProfile.h"
#include "platform/ui/Toggle.h"

namespace engine {
class BehaviourTreeOwner;
class Camera;
class FreeLookCamera;
class Component;
class LuaState;
class RectTransform;
class SceneObject;
class Transform;
}  // namespace engine

// An argument outside its accepted range; `paramName` names the argument.
struct ArgumentOutOfRangeError : std::out_of_range {
    explicit ArgumentOutOfRangeError(std::string name);
    std::string paramName;
};

class EventTriggerListener;

namespace KVRS::Rendering {
class FloorTileRenderer;
}

class LuaHelper {
public:
    // A toggle value-change event without listeners, made on first use; scripts may replace it.
    static std::shared_ptr<engine::Toggle::ToggleEvent> EmptyEvent;

    // "Object or component" parameters take a scene object or any component on one. Missing or
    // destroyed objects, transforms and components throw engine::NullReferenceError.
    static engine::Component* GetOrAddComponentForLua(engine::Object* objectOrComponent,
                                                      std::string_view componentType);
    static void SetActiveForLua(engine::Object* objectOrComponent, bool active);
    // A null parent moves the child to its scene's root.
    static void SetParentForLua(engine::Object* child, engine::Object* parent, bool keepPos);
    static void SetGOParentGO(engine::SceneObject* child, engine::SceneObject* parent,
                              bool keepPos);
    static void SetGOParentTF(engine::SceneObject* child, engine::Transform* parent, bool keepPos);
    // A copy at the world origin, unrotated, at the root of the active scene.
    static engine::SceneObject* CloneOb(engine::SceneObject* original);
    static void CopyTransformInfoGO(engine::SceneObject* target, engine::SceneObject* source);
    static void CopyTransformInfoTF(engine::Transform* target, engine::Transform* source);
    static void SetTransformPos(engine::Transform* transform, float x, float y, float z);
    static void SetTransformLocalPos(engine::Transform* transform, float x, float y, float z);
    static void SetTransformAngle(engine::Transform* transform, float x, float y, float z);
    static void SetTransformLocalAngle(engine::Transform* transform, float x, float y, float z);
    static engine::Vector3 UpdateTFLocalPos(engine::Transform* transform,
                                            const engine::Vector3& delta);
    static void ResetTF(engine::Transform* transform);
    static void SetTFChildActive(engine::Transform* transform, std::string_view childPath,
                                 bool active);
    static std::array<engine::Vector3, 4> GetWorldCorners(engine::RectTransform* rect);
    static engine::Vector2 ScreenToLocal(engine::RectTransform* rect,
                                         const engine::Vector2& screenPoint,
                                         engine::Camera* camera);
    static engine::Vector2 ScreenToWorld(engine::RectTransform* rect,
                                         const engine::Vector2& screenPoint,
                                         engine::Camera* camera);

    // The nearest navigation-mesh point within maxDistance in the areas of areaMask, or the
    // position itself when there is none.
    static engine::Vector3 SampleNavMeshPosition(const engine::Vector3& position, float maxDistance,
                                                 int32_t areaMask);

    // Light-map index and scale-offset from the source's renderer to the target's.
    static void CopyLightMap(engine::SceneObject* source, engine::SceneObject* target);
    static void BehaviourTreeSetIntVariableValue(engine::BehaviourTreeOwner* owner,
                                                 const std::string& name, int32_t value);
    // The horizontal axis value becomes x, the vertical y.
    static void SetOrbitCameraXAndY(engine::FreeLookCamera* camera, float x, float y);

    // The index of the first layer of the renderer's texture configuration with that base-map
    // name (ordinal), -1 when none has it; a missing configuration is a missing object.
    static int32_t GetFloorTileRendererLayerIndex(
        KVRS::Rendering::FloorTileRenderer* floorTileRenderer, std::string_view name);

    // Layer names come from the package (platform/assets LayerNames); -1 for no such layer.
    static int32_t NameToLayer(std::string_view layerName);
    // Culling mask and volume mask become the named layer's bit (0 for no such layer).
    static void SetCamCullingMask(engine::Camera* camera, std::string_view layerName);
    // Culling mask `mask`; the volume mask goes back to the "Default" layer.
    static void ResetCamCullingMask(engine::Camera* camera, int32_t mask);

    // The end callback of the object's particle-event component becomes `callback`, replacing
    // what it held; a missing object or component is a missing object.
    static void SetParticleEndEvent(engine::SceneObject* object,
                                    const ParticleObjectCallback& callback);
    // Sets a curve setting of the main module of the transform's particle system to a constant
    // curve; engine::ArgumentError for a name that is no setting or a setting without a curve.
    static void SetParticleMain(engine::Transform* transform, std::string_view propertyName,
                                float value);
    // The simulation speed of every particle system on the object and its active children.
    static void SetParticleSpeed(engine::SceneObject* object, float speed);
    static void Vibrate();
    // The script host's Collect (cached callbacks of released script functions are dropped);
    // engine::NullReferenceError without a script host.
    static void EngineGC();

    // Hands a pointer event of the current event system to the listener's end-of-drag relay.
    static void triggerEndDrag(EventTriggerListener* listener);

    // Logs the toggle, then sets its state with EmptyEvent standing in for its own event, which
    // is put back afterwards (the same object).
    static void ChangeToggleValueWithoutNotify(engine::Toggle* toggle, bool value);

    // A text dump of a host value from its type's member list (ObMemberList): "null" for a
    // missing value; obsolete members and members whose text is missing or "null" left out.
    // Throws engine::ArgumentError for a property with index arguments or an unlisted type.
    static std::string ShowOb(const void* value, std::type_index type);
    template <class T>
    static std::string ShowOb(const T* value) {
        if constexpr (std::is_polymorphic_v<T>) {
            // The dump is of the value's own type, read at the start of the whole object.
            if (value != nullptr) {
                return ShowOb(dynamic_cast<const void*>(value), std::type_index(typeid(*value)));
            }
        }
        return ShowOb(static_cast<const void*>(value), std::type_index(typeid(T)));
    }

    // Removes every match of the emoji set (single code points, listed flag pairs, keycaps).
    static std::string FilterEmoji(std::string_view text);
    // Cuts the filtered text to `length`, counting UTF-16 units: cspace for a unit above U+00FF,
    // 1 for others. A surrogate pair is never split.
    static std::string WrapContent(std::string_view text, int32_t length, float cspace);
    static std::string getGuid();
    // Blocking lookup through engine::NameResolver; throws engine::ArgumentError carrying the
    // resolver's error text when the name gives no address.
    static std::string getHostByDomain(std::string_view host);
    static engine::RuntimePlatform GetPlatform() { return engine::RuntimePlatform::Android; }
    static int32_t GetPlatformInt() { return static_cast<int32_t>(GetPlatform()); }
    static std::string GetSDKChannelName() { return {}; }
    static int32_t GetAgeRating() { return 18; }
    static int32_t GetCHPackageType() { return 0; }
    static void SetConfVal(const std::string& configName, int32_t startPos, int32_t size,
                           const std::optional<std::string>& configFolderPath = std::nullopt,
                           engine::LuaState* luaState = nullptr);
    static void DrawLine(const engine::Vector3&, const engine::Vector3&, const engine::Vector3&,
                         float) {}
    static void DrawText(const std::string&, const engine::Vector3&, const engine::Vector3&) {}

    // Bits 31-18 id (1..16383), 17-14 shapeId (0..15), 13-7 x (0..127), 6-0 y (0..127). Throws
    // ArgumentOutOfRangeError naming "id", "shapeId", "x" or "y", checked in that order.
    static uint32_t EncodeAgoraLayerProt(uint32_t id, uint32_t shapeId, uint32_t x, uint32_t y);
    static std::array<uint32_t, 4> DecodeAgoraLayerProt(uint32_t value);
};
