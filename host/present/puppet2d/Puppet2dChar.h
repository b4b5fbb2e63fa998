// The deformable 2D character: the component on the root of a model of the deformable 2D model
// runtime. It sets up the model's physics rig, tells the scripts which named part the pointer
// touches or drags, turns a drag into a smoothed look target that the look parameters follow
// after animation (clamped per parameter), applies the scripts' parameter overrides, and starts
// motions through the animator while relaying their animation events ("OnAnimEvent",
// "OnFinishAnim") to script callbacks. Main thread only.
//
// The drag target divides by the camera manager's adapted size (CameraMgr::finalWidth and
// finalHeight, read directly: this library sits above the scenes library); an axis whose size is
// 0, or both without a camera manager, gets 0, so the smoothing never sees an infinite target.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/present/puppet2d/CustomsParameterData.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/middleware/model2d/LookParameter.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/model2d/Model2DParameter.h"
#include "platform/middleware/model2d/Model2DRaycaster.h"
#include "platform/middleware/model2d/PhysicsController.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"

class Puppet2dChar : public engine::Component {
public:
    using ParameterHandle = engine::Handle<middleware::model2d::Model2DParameter>;
    using LookHandle = engine::Handle<middleware::model2d::LookParameter>;
    using RangeMap = System::Collections::Generic::Dictionary<std::string, std::vector<float>>;
    using BlendMode = middleware::model2d::ParameterBlendMode;

    static constexpr const char* kTypeName = "Puppet2dChar";
    // Registers the type by name and publishes its animation-event methods.
    static void Register();

    static constexpr int kHitCount = 4;
    static constexpr float kRaycastDistance = 10000.0f;

    // ---- Fields in declaration order.
    bool load = false;
    engine::Handle<engine::TextAsset> physicsFile;
    static inline float DragCheckRate = 1.0f;
    float DragRateX = 5.0f;
    float DragRateY = 3.0f;
    bool ResponseClick = true;
    std::unordered_map<int32_t, bool> reactMotions;
    bool react = true;
    engine::Vector3 reactPos;
    float DampingTime = 0.3f;
    engine::Vector3 VelocityVector;
    std::vector<LookHandle> _sources;
    std::vector<ParameterHandle> _destinations;
    engine::Handle<middleware::model2d::Model2D> _model;
    std::optional<std::vector<ParameterHandle>> _modelAllParameters;
    engine::Handle<engine::Camera> tgtCamera;
    engine::Handle<engine::Animator> animator;
    engine::Handle<middleware::model2d::Model2DRaycaster> raycaster;
    engine::Vector3 screenPos;
    // Overrides in the order first added.
    std::vector<std::pair<ParameterHandle, CustomsParameterData>> _CustomParameterDic;
    std::optional<std::vector<std::string>> DragParts;
    callbacks::System_Action_int FinishAction;
    callbacks::System_Action_int EventAction;
    std::vector<middleware::model2d::Model2DRaycastHit> hitResults =
        std::vector<middleware::model2d::Model2DRaycastHit>(kHitCount);
    std::optional<std::vector<std::string>> touchParts;
    std::shared_ptr<RangeMap> paraRanges = std::make_shared<RangeMap>();
    engine::Handle<middleware::model2d::PhysicsController> phyCtrl;
    bool inDrag = false;
    engine::Vector3 startPos;
    callbacks::System_Action mouseInputDown;
    callbacks::System_Action mouseInputUp;
    bool ignoreReact = false;

    const std::vector<LookHandle>& Sources() const { return _sources; }
    void set_Sources(std::vector<LookHandle> value) { _sources = std::move(value); }
    const std::vector<ParameterHandle>& Destinations() const { return _destinations; }
    void set_Destinations(std::vector<ParameterHandle> value) { _destinations = std::move(value); }

    // ---- Script operations.
    void SetTouchParts(std::vector<std::string> parts) { touchParts = std::move(parts); }
    void SetDragParts(std::vector<std::string> parts) { DragParts = std::move(parts); }
    // Throw engine::NullReferenceError when something is hit before the list was set.
    int32_t GetTouchPart();
    int32_t GetDragPart();
    void SetCenterPart(const std::string& part, const engine::Vector3& offset);
    // Throws engine::ArgumentError at a repeated id; the new map keeps the ids before it.
    void SetReactMotions(const std::vector<int32_t>& motions);
    void SetAction(int32_t action);
    void SetMouseInputActions(callbacks::System_Action down, callbacks::System_Action up);
    void SetParaRange(const std::string& name, std::vector<float> range);
    void IgonreReactPos(bool flag) { ignoreReact = flag; }
    void FixedReactRange();
    middleware::model2d::Model2DParameter* GetPuppet2dParameter(const std::string& parameterName);
    engine::Transform* GetDrawablePart(const std::string& partName) const;
    void SetParameterValue(middleware::model2d::Model2DParameter* parameter, float value,
                           BlendMode mode);
    void AddParameterValue(const std::string& parameterName, float parameterValue, BlendMode mode);
    void AddParameterValue(middleware::model2d::Model2DParameter* parameter, float parameterValue,
                           BlendMode mode);
    void ChangeParameterData(middleware::model2d::Model2DParameter* parameter, float parameterValue);
    void removeParameterValue(middleware::model2d::Model2DParameter* parameter);
    void LoadPics() {}
    void ClearPics() {}

    // ---- Animation events.
    void OnAnimEvent(int key);
    void OnFinishAnim(int key);

    // ---- Engine calls.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;  // after animation
    void OnTransformParentChanged() override;
    void OnDestroy() override;

    // Fields: DragRateX, DragRateY, DampingTime (finite numbers), ResponseClick (bool); each
    // optional. The physics file is set by code. Throws engine::ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void ChooseCamera();
    void ClampParameter(middleware::model2d::Model2DParameter& parameter) const;
    // The hits under the pointer, into hitResults.
    int32_t RaycastParts();
    CustomsParameterData* OverrideOf(const middleware::model2d::Model2DParameter* parameter);
};
