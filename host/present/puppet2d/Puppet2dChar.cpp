/*
 * Makes a 2D character follow the pointer and blends parameter overrides into its model. Update
 * turns press and drag into a smoothed look position, reactPos; LateUpdate then adds each look
 * source's response to its destination parameter, clamps it, and applies the overrides last. Awake
 * pairs sources and destinations by index. SetAction starts a motion and sets react, which decides
 * whether a drag may begin and whether the custom ranges apply. Part picking casts a ray through
 * the camera found by ChooseCamera and translates the hits into positions in the part lists.
 */
#include "host/present/puppet2d/Puppet2dChar.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/present/puppet2d/Puppet2dTexts.h"
#include "host/shell/scenes/CameraMgr.h"
#include "platform/core/AnimationEventMethods.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/middleware/model2d/DrawableRenderer.h"
#include "platform/middleware/model2d/PhysicsRig.h"

using middleware::model2d::DrawableRenderer;
using middleware::model2d::LookParameter;
using middleware::model2d::Model2D;
using middleware::model2d::Model2DParameter;
using middleware::model2d::ParameterBlendMode;

namespace {

// The primary pointer: mouse button 0, driven by the first touch as well.
struct PrimaryPointer {
    static bool Down() {
        // Touch 0 is read only after the count shows that a touch exists.
        return engine::Input::GetMouseButtonDown(0) ||
               (engine::Input::touchCount() > 0 &&
                engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
    }
    static bool Up() {
        if (engine::Input::GetMouseButtonUp(0)) {
            return true;
        }
        if (engine::Input::touchCount() == 0) {
            return false;
        }
        const auto phase = engine::Input::GetTouch(0).phase;
        // A cancelled touch counts as a release, so it ends a drag too.
        return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    }
    static bool Held() { return engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0; }
    static engine::Vector3 Position() {
        const engine::Vector2 p = engine::Input::pointerPosition();
        return {p.x, p.y, 0.0f};
    }
};

// gain x offset / size, or 0 for an axis without a size.
float TargetAxis(float gain, float offset, int32_t size) {
    // A gain of 2, an offset of 270 and a size of 1080 give 0.5. Update passes size 0 when there
    // is no CameraMgr, which leaves the look target at rest.
    return size == 0 ? 0.0f : gain * offset / static_cast<float>(size);
}

}  // namespace

void Puppet2dChar::Register() {
    engine::ComponentRegistry::Register<Puppet2dChar>(kTypeName);
    // Animation events find these methods by the published text. "OnAnimEvent" is also what
    // CustomPuppet2dExtension writes into imported events, so the two must stay equal.
    engine::AnimationEventMethods::Publish<Puppet2dChar>("OnAnimEvent", &Puppet2dChar::OnAnimEvent);
    engine::AnimationEventMethods::Publish<Puppet2dChar>("OnFinishAnim", &Puppet2dChar::OnFinishAnim);
}

// ---- Set-up --------------------------------------------------------------------------------

void Puppet2dChar::Awake() {
    animator = engine::HandleOf(GetComponent<engine::Animator>());
    raycaster = engine::HandleOf(GetComponent<middleware::model2d::Model2DRaycaster>());
    phyCtrl = engine::HandleOf(GetComponent<middleware::model2d::PhysicsController>());
    ChooseCamera();
    if (load) {
        return;
    }
    // Raised before the checks below, so the set-up is attempted once, even if it throws.
    load = true;
    if (!physicsFile) {
        throw engine::NullReferenceError();
    }
    auto rig = middleware::model2d::PhysicsRig::FromJson(physicsFile->text());
    if (!phyCtrl) {
        throw engine::NullReferenceError();
    }
    phyCtrl->Initialize(std::move(rig));
    _model = engine::HandleOf(GetComponent<Model2D>());
    if (!_model) {
        throw engine::NullReferenceError();
    }
    _sources.clear();
    for (const ParameterHandle& parameter : _model->Parameters()) {
        // One parameter object may carry several look components. Each becomes its own source, so
        // the same parameter can appear more than once among the destinations.
        for (LookParameter* look : parameter->sceneObject()->GetComponents<LookParameter>()) {
            _sources.push_back(engine::HandleOf(look));
        }
    }
    _destinations.assign(_sources.size(), ParameterHandle());
    for (size_t i = 0; i < _sources.size(); ++i) {
        _destinations[i] = engine::HandleOf(_sources[i]->GetComponent<Model2DParameter>());
    }
}

void Puppet2dChar::Start() {
    if (!phyCtrl) {
        throw engine::NullReferenceError();
    }
    // Switching off first makes the next line a real change even if the controller was already
    // enabled, and it ends up enabled either way.
    phyCtrl->set_enabled(false);
    phyCtrl->set_enabled(true);
}

void Puppet2dChar::ChooseCamera() {
    // Climbs from this object to the root and takes the nearest enabled camera on an active
    // object. The main camera is the fallback and may be absent, which is why the users of
    // tgtCamera check it.
    for (engine::Transform* at = transform(); at != nullptr; at = at->parent()) {
        engine::SceneObject* object = at->sceneObject();
        if (!object->activeInHierarchy()) {
            continue;
        }
        for (engine::Camera* camera : object->GetComponents<engine::Camera>()) {
            if (camera->enabled()) {
                tgtCamera = engine::HandleOf(camera);
                return;
            }
        }
    }
    tgtCamera = engine::HandleOf(engine::Camera::main());
}

// A new parent can put a different camera above the character.
void Puppet2dChar::OnTransformParentChanged() {
    ChooseCamera();
}

void Puppet2dChar::OnDestroy() {
    FinishAction = {};
    EventAction = {};
    _CustomParameterDic.clear();
}

// ---- Press, drag and look target -----------------------------------------------------------

void Puppet2dChar::Update() {
    const engine::Vector3 pointer = PrimaryPointer::Position();
    // The order matters: a touch counts as held in the frames where it begins and ends as well, so
    // Held is tested last.
    if (PrimaryPointer::Down()) {
        startPos = pointer;
        inDrag = false;
        // Stays true until a drag starts and is not changed by the release, so afterwards it still
        // tells a click from a drag.
        ResponseClick = true;
        if (!mouseInputDown.empty()) {
            mouseInputDown();
        }
    } else if (PrimaryPointer::Up()) {
        inDrag = false;
        if (!mouseInputUp.empty()) {
            mouseInputUp();
        }
    } else if (PrimaryPointer::Held() && react && !inDrag) {
        // Scales with the screen: at a height of 1440 the threshold is twice DragCheckRate. It is
        // compared with the squared distance from the press.
        const float threshold = static_cast<float>(engine::Screen::height()) / 720.0f * DragCheckRate;
        if ((pointer - startPos).sqrMagnitude() > threshold) {
            inDrag = true;
            ResponseClick = false;
        }
    }
    // Without a drag the target is zero, so reactPos eases back to rest after the release.
    engine::Vector3 target = engine::Vector3::zero;
    if (inDrag) {
        const CameraMgr* cameras = CameraMgr::instance();
        const int32_t width = cameras ? cameras->finalWidth : 0;
        const int32_t height = cameras ? cameras->finalHeight : 0;
        // Offsets are measured from screenPos, the point set by SetCenterPart, and not from where
        // the press began.
        target = {TargetAxis(DragRateX, pointer.x - screenPos.x, width),
                  TargetAxis(DragRateY, pointer.y - screenPos.y, height), 0.0f};
    }
    // VelocityVector carries the speed from frame to frame. The infinite limit leaves the pace to
    // DampingTime alone.
    reactPos = engine::Vector3::SmoothDamp(reactPos, target, VelocityVector, DampingTime,
                                           std::numeric_limits<float>::infinity(),
                                           engine::Time::deltaTime());
}

// ---- Look parameters, clamp and overrides (after animation) --------------------------------

void Puppet2dChar::LateUpdate() {
    // Skips the look values and their clamp only; the overrides below still apply.
    if (!ignoreReact) {
        for (size_t i = 0; i < _destinations.size(); ++i) {
            if (i >= _sources.size()) {
                throw engine::IndexOutOfRangeError();
            }
            LookParameter* source = _sources[i].get();
            Model2DParameter* destination = _destinations[i].get();
            if (source == nullptr || destination == nullptr) {
                throw engine::NullReferenceError();
            }
            // Clamping follows each addition, so the order counts for a parameter with several
            // sources: with a maximum of 10, 8 + 5 is cut to 10 and a following -4 gives 6, not 9.
            destination->BlendToValue(ParameterBlendMode::Additive, source->Evaluate(reactPos), 1.0f);
            ClampParameter(*destination);
        }
    }
    // Applied after the clamp and not clamped again here, so an override may leave the look range.
    // An entry whose parameter is gone is passed over.
    for (auto& [parameter, data] : _CustomParameterDic) {
        if (Model2DParameter* target = parameter.get()) {
            target->BlendToValue(data.blendMode, data.value, 1.0f);
        }
    }
}

void Puppet2dChar::ClampParameter(Model2DParameter& parameter) const {
    float low = parameter.minimum;
    float high = parameter.maximum;
    // A custom range counts only with exactly two values and while react is set; otherwise the
    // model's own limits hold. With limits of -30 to 30 and a custom range of -10 to 10, a value
    // of 25 becomes 10 during a reacting motion and stays 25 in others.
    if (const std::vector<float>* range = paraRanges ? paraRanges->Find(parameter.parameterName()) : nullptr;
        range != nullptr && range->size() == 2 && react) {
        low = (*range)[0];
        high = (*range)[1];
    }
    if (parameter.value < low) {
        parameter.value = low;
    } else if (parameter.value > high) {
        parameter.value = high;
    }
}

// Applies the clamp of LateUpdate on demand, without adding look values first.
void Puppet2dChar::FixedReactRange() {
    for (const ParameterHandle& parameter : _destinations) {
        if (!parameter) {
            throw engine::NullReferenceError();
        }
        ClampParameter(*parameter);
    }
}

// ---- Part picking -------------------------------------------------------------------------

int32_t Puppet2dChar::RaycastParts() {
    if (!tgtCamera || !raycaster) {
        throw engine::NullReferenceError();
    }
    const engine::Ray ray = tgtCamera->ScreenPointToRay(PrimaryPointer::Position());
    // The hits land in the shared hitResults, so each cast reuses it and callers read only the
    // first returned count of entries.
    return raycaster->Raycast(ray, hitResults, kRaycastDistance);
}

int32_t Puppet2dChar::GetTouchPart() {
    const int32_t count = RaycastParts();
    if (count == 0) {
        return 0;
    }
    if (!touchParts) {
        throw engine::NullReferenceError();
    }
    // The answer is a position counted from 1, and the lowest one wins: with three names, hits on
    // the first and third give 1. Hits that match no name leave the starting value, 3, the same as
    // the last name; no hit at all gives 0.
    auto result = static_cast<int32_t>(touchParts->size());
    for (int32_t i = 0; i < count; ++i) {
        const DrawableRenderer* drawable = hitResults[static_cast<size_t>(i)].drawable.get();
        // A hit whose drawable is gone is looked up under an empty name.
        const std::string name = drawable ? drawable->drawableName() : std::string();
        auto at = std::find(touchParts->begin(), touchParts->end(), name);
        if (at != touchParts->end()) {
            result = std::min(result, static_cast<int32_t>(at - touchParts->begin()) + 1);
        }
    }
    return result;
}

int32_t Puppet2dChar::GetDragPart() {
    const int32_t count = RaycastParts();
    // Here the highest position wins: hits on the first and third names give 3, and hits outside
    // the list give 0. DragParts is needed only once something was hit.
    int32_t result = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!DragParts) {
            throw engine::NullReferenceError();
        }
        const DrawableRenderer* drawable = hitResults[static_cast<size_t>(i)].drawable.get();
        const std::string name = drawable ? drawable->drawableName() : std::string();
        auto at = std::find(DragParts->begin(), DragParts->end(), name);
        if (at != DragParts->end()) {
            result = std::max(result, static_cast<int32_t>(at - DragParts->begin()) + 1);
        }
    }
    return result;
}

void Puppet2dChar::SetCenterPart(const std::string& part, const engine::Vector3& offset) {
    engine::Transform* found = transform()->Find(part);
    // An unknown part, or one without a drawable renderer, keeps the previous centre.
    if (found == nullptr) {
        return;
    }
    const DrawableRenderer* renderer = found->sceneObject()->GetComponent<DrawableRenderer>();
    if (renderer == nullptr) {
        return;
    }
    if (!tgtCamera) {
        throw engine::NullReferenceError();
    }
    // The offset is added in the part's local space, before the matrix, so it turns and scales
    // with the part.
    const engine::Vector3 local = renderer->meshBounds.center + offset;
    screenPos = tgtCamera->WorldToScreenPoint(found->localToWorldMatrix().MultiplyPoint(local));
}

// ---- Motions ------------------------------------------------------------------------------

void Puppet2dChar::SetReactMotions(const std::vector<int32_t>& motions) {
    reactMotions = {};
    for (int32_t id : motions) {
        // Only the key matters to SetAction. A repeated id is refused: 5, 7, 5 throws at the
        // third.
        if (!reactMotions.emplace(id, true).second) {
            throw engine::ArgumentError(puppet2d_texts::kDuplicateKey + std::to_string(id));
        }
    }
}

void Puppet2dChar::SetAction(int32_t action) {
    // Clearing react prevents a new drag but does not end one in progress; that lasts until the
    // release.
    react = reactMotions.contains(action);
    if (!animator) {
        throw engine::NullReferenceError();
    }
    animator->SetTrigger("Trigger");
    animator->SetInteger("ActionId", action);
}

void Puppet2dChar::SetMouseInputActions(callbacks::System_Action down, callbacks::System_Action up) {
    mouseInputDown = std::move(down);
    mouseInputUp = std::move(up);
}

// A range without exactly two values is stored but has no effect in ClampParameter.
void Puppet2dChar::SetParaRange(const std::string& name, std::vector<float> range) {
    if (!paraRanges) {
        throw engine::NullReferenceError();
    }
    paraRanges->Set(name, std::move(range));
}

void Puppet2dChar::OnAnimEvent(int key) {
    if (!EventAction.empty()) {
        EventAction(key);
    }
}

void Puppet2dChar::OnFinishAnim(int key) {
    if (!FinishAction.empty()) {
        FinishAction(key);
    }
}

// ---- Parameters and overrides ---------------------------------------------------------------

Model2DParameter* Puppet2dChar::GetPuppet2dParameter(const std::string& parameterName) {
    // The list is fetched on the first call and kept, so later searches go through that stored
    // list. The first live parameter with the name wins, and null means none was found.
    if (!_modelAllParameters) {
        if (!_model) {
            throw engine::NullReferenceError();
        }
        _modelAllParameters = _model->Parameters();
    }
    for (const ParameterHandle& parameter : *_modelAllParameters) {
        if (parameter && parameter->parameterName() == parameterName) {
            return parameter.get();
        }
    }
    return nullptr;
}

engine::Transform* Puppet2dChar::GetDrawablePart(const std::string& partName) const {
    // The slash makes this a path lookup below the model's drawables object.
    return transform()->Find(std::string(Model2D::kDrawablesName) + "/" + partName);
}

// Blends once, at the call. AddParameterValue instead stores an entry that LateUpdate applies
// again every frame.
void Puppet2dChar::SetParameterValue(Model2DParameter* parameter, float value, BlendMode mode) {
    if (parameter == nullptr) {
        throw engine::NullReferenceError();
    }
    parameter->BlendToValue(mode, value, 1.0f);
}

// The result points into the list itself, so use it before an entry is added or removed.
CustomsParameterData* Puppet2dChar::OverrideOf(const Model2DParameter* parameter) {
    for (auto& [key, data] : _CustomParameterDic) {
        if (key.raw() == parameter) {
            return &data;
        }
    }
    return nullptr;
}

void Puppet2dChar::AddParameterValue(const std::string& parameterName, float parameterValue,
                                     BlendMode mode) {
    // An unknown name is ignored, whereas the overload taking a pointer throws on null.
    if (Model2DParameter* parameter = GetPuppet2dParameter(parameterName)) {
        AddParameterValue(parameter, parameterValue, mode);
    }
}

void Puppet2dChar::AddParameterValue(Model2DParameter* parameter, float parameterValue,
                                     BlendMode mode) {
    if (parameter == nullptr) {
        throw engine::ArgumentError("parameter must not be null");
    }
    // A parameter has at most one entry: a second call changes it in place and keeps its turn in
    // LateUpdate.
    if (CustomsParameterData* data = OverrideOf(parameter)) {
        data->value = parameterValue;
        data->blendMode = mode;
        return;
    }
    _CustomParameterDic.emplace_back(engine::HandleOf(parameter), CustomsParameterData{parameterValue, mode});
}

void Puppet2dChar::ChangeParameterData(Model2DParameter* parameter, float parameterValue) {
    if (parameter == nullptr) {
        return;
    }
    // Changes the value and keeps the blend mode. Without an entry nothing happens, as this call
    // does not create one.
    if (CustomsParameterData* data = OverrideOf(parameter)) {
        data->value = parameterValue;
    }
}

void Puppet2dChar::removeParameterValue(Model2DParameter* parameter) {
    if (parameter == nullptr) {
        return;
    }
    std::erase_if(_CustomParameterDic, [&](const auto& entry) { return entry.first.raw() == parameter; });
}

// ---- Fields -------------------------------------------------------------------------------

void Puppet2dChar::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("Puppet2dChar: fields must be a JSON object");
    }
    // Starts from the current values and is copied back only after every check, so absent fields
    // keep theirs and a bad one changes nothing.
    float values[3] = {DragRateX, DragRateY, DampingTime};
    const char* names[3] = {"DragRateX", "DragRateY", "DampingTime"};
    for (int i = 0; i < 3; ++i) {
        if (auto it = fields.find(names[i]); it != fields.end()) {
            // A value of the wrong type and one that FiniteFloat refuses both end up empty and
            // share one error.
            auto value = it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
            if (!value) {
                throw engine::ArgumentError(std::string("Puppet2dChar: field \"") + names[i] +
                                            "\" must be a finite number");
            }
            values[i] = *value;
        }
    }
    bool response = ResponseClick;
    if (auto it = fields.find("ResponseClick"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw engine::ArgumentError("Puppet2dChar: field \"ResponseClick\" must be true or false");
        }
        response = it->get<bool>();
    }
    DragRateX = values[0];
    DragRateY = values[1];
    DampingTime = values[2];
    ResponseClick = response;
}

// Writes the same four keys that LoadFields reads; ranges, motions and overrides are not saved.
nlohmann::json Puppet2dChar::SaveFields() const {
    return {{"DragRateX", DragRateX},
            {"DragRateY", DragRateY},
            {"DampingTime", DampingTime},
            {"ResponseClick", ResponseClick}};
}
