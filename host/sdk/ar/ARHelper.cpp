/*
 * Lets a finger place one copy of a template on a detected plane, then drag or turn it. Init finds
 * the framework components by path; until then Update does nothing. Update reports plane count and
 * distance, then reads the first touch as a long press, a drag or a turn. Placing casts a ray at
 * the planes, and the plane it hits becomes curARPlane, which the distance measure needs. The
 * copy, its plane and the press state carry over between frames until ResetAll.
 */
#include "host/sdk/ar/ARHelper.h"

#include <nlohmann/json.hpp>
#include <string>

#include "host/sdk/ar/ARTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

using middleware::ar::ArPlane;
using middleware::ar::ArPlaneTracker;
using middleware::ar::ArRaycaster;
using middleware::ar::ArSession;
using middleware::ar::PlaneDetectionMode;

namespace {

template <class T>
engine::Handle<T> FindOn(engine::SceneObject* object, const char* path, const char* kind) {
    // FindObject has already logged the missing object, so this returns an empty handle without a
    // second error.
    if (object == nullptr) {
        return {};
    }
    T* component = object->GetComponent<T>();
    if (component == nullptr) {
        engine::Log::Error(std::string(ar_texts::kComponentMissing) + kind + " on " + path);
    }
    return engine::HandleOf(component);
}

engine::SceneObject* FindObject(const char* path) {
    engine::SceneObject* object = engine::SceneObject::Find(path);
    if (object == nullptr) {
        engine::Log::Error(std::string(ar_texts::kObjectMissing) + path);
    }
    return object;
}

void LoadSeconds(const nlohmann::json& fields, const char* name, float& into) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    // An absent field keeps its current value, but a present one must be a number that is still
    // finite as a float; null or text throws.
    const std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        throw engine::ArgumentError(std::string("ARHelper field \"") + name +
                                    "\" must be a finite number");
    }
    into = *value;
}

}  // namespace

void ARHelper::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("ARHelper fields must be a JSON object");
    }
    // An absent key leaves the template as it was, while an explicit null still goes through the
    // reference lookup.
    if (auto it = fields.find("tplObject"); it != fields.end()) {
        if (!it->is_null() && !(it->is_object() && it->contains("instanceID"))) {
            throw engine::ArgumentError("ARHelper field \"tplObject\" must be a reference");
        }
        tplObject = engine::HandleOf(engine::ReferencedObject<engine::SceneObject>(*it));
    }
    LoadSeconds(fields, "longPressTimeDef", longPressTimeDef);
    LoadSeconds(fields, "minDisDef", minDisDef);
}

nlohmann::json ARHelper::SaveFields() const {
    nlohmann::json fields = {{"longPressTimeDef", longPressTimeDef}, {"minDisDef", minDisDef}};
    // A template that no longer exists is left out, and LoadFields accepts a record without this
    // key.
    if (const engine::SceneObject* tpl = tplObject.get()) {
        fields["tplObject"] = {{"instanceID", tpl->GetInstanceID()}};
    }
    return fields;
}

void ARHelper::Init() {
    engine::SceneObject* origin = FindObject(ar_texts::kOriginPath);
    arRaycastMgr = FindOn<ArRaycaster>(origin, ar_texts::kOriginPath, "raycaster");
    arPlaneMgr = FindOn<ArPlaneTracker>(origin, ar_texts::kOriginPath, "plane tracker");
    engine::SceneObject* session = FindObject(ar_texts::kSessionPath);
    arSession = FindOn<ArSession>(session, ar_texts::kSessionPath, "session");
    raycastHitList = {};
    // Set even when a lookup failed: HasFramework keeps Update idle as long as any of the three
    // components is missing.
    isInited = true;
}

void ARHelper::Destroy() {
    engine::Log::Info(ar_texts::kPaused);
    // Only stops Update. The copy, the handles and the callbacks stay, and a later Init starts it
    // again.
    isInited = false;
}

// Returns to the state before the first placement but leaves isInited and the callbacks alone, so
// the next long press can place a new copy.
void ARHelper::ResetAll() {
    if (engine::SceneObject* copy = insObject.get()) {
        engine::Object::DestroyImmediate(copy);
    }
    insObject = {};
    raycastHitList = {};
    if (ArSession* session = arSession.get()) {
        session->Reset();
    }
    isPressed = false;
    isRotating = false;
    startPressTime = 0.0f;
    startPressPos = {};
    curARPlane = {};
}

void ARHelper::StopPlaneCheck() {
    engine::Log::Info(ar_texts::kPlaneCheckStopped);
    if (ArPlaneTracker* tracker = arPlaneMgr.get()) {
        tracker->set_requestedDetectionMode(PlaneDetectionMode::None);
    }
}

void ARHelper::ResumePlaneCheck() {
    engine::Log::Info(ar_texts::kPlaneCheckResumed);
    if (ArPlaneTracker* tracker = arPlaneMgr.get()) {
        tracker->set_requestedDetectionMode(PlaneDetectionMode::Horizontal);
    }
}

void ARHelper::SetPlaneCheck(int type) {
    engine::Log::Info(ar_texts::kPlaneCheckModeSet);
    if (ArPlaneTracker* tracker = arPlaneMgr.get()) {
        // The modes are bit flags with a 32-bit underlying type: every int is a valid request.
        tracker->set_requestedDetectionMode(static_cast<PlaneDetectionMode>(type));
    }
}

void ARHelper::ShowAllPlane(bool isShow) {
    if (ArPlaneTracker* tracker = arPlaneMgr.get()) {
        // Reaches only the planes tracked at this moment; one detected later is not covered by
        // this call.
        for (ArPlane* plane : tracker->trackables()) {
            plane->sceneObject()->SetActive(isShow);
        }
    }
}

bool ARHelper::IsHaveInsObject() const {
    return insObject.alive();
}

bool ARHelper::HasFramework() const {
    return arSession.alive() && arRaycastMgr.alive() && arPlaneMgr.alive();
}

void ARHelper::Update() {
    if (!isInited || !HasFramework()) {
        return;
    }
    if (!planeCountCB.empty()) {
        planeCountCB.Invoke(arPlaneMgr->trackablesCount(), IsHaveInsObject());
    }
    if (IsHaveInsObject() && !distanceCB.empty()) {
        float distance = 0.0f;
        // Without a main camera or a known plane there is no distance, and the callback is skipped
        // rather than given 0.
        if (PlaneDistance(insObject->transform()->position(), distance)) {
            distanceCB.Invoke(distance);
        }
    }
    // Touches only: a mouse alone never places or turns.
    if (engine::Input::touchCount() == 0) {
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    const engine::Vector2 p = touch.position;
    if (engine::Input::GetMouseButtonDown(0) || touch.phase == engine::TouchPhase::Began) {
        isPressed = true;
        startPressTime = engine::Time::realtimeSinceStartup();
        startPressPos = p;
        // Turning is chosen once, at the press, when the finger is on neither the copy nor a
        // plane. It then holds until release, even if the finger slides over a plane.
        if (IsHaveInsObject() && !IsTouchInsObject(p) && !RaycastPlanes(p)) {
            isRotating = true;
        }
    }
    // Tested after the press, so when both fall in one frame the release wins and nothing is
    // placed.
    if (engine::Input::GetMouseButtonUp(0) || touch.phase == engine::TouchPhase::Ended) {
        isPressed = false;
        isRotating = false;
    }
    if (!isPressed) {
        return;
    }
    if (isRotating) {
        Turn(touch.deltaPosition.x);
        return;
    }
    // An existing copy moves at once; the long press is required only for the first placement.
    if (IsHaveInsObject()) {
        PlaceAt(p);  // the copy follows the finger along the plane
        return;
    }
    const float held = engine::Time::realtimeSinceStartup() - startPressTime;
    // The start time is not reset when the finger drifts: beyond kLongPressSlop nothing is placed,
    // but returning within it after longPressTimeDef seconds places the copy at once.
    if (held >= longPressTimeDef && engine::Vector2::Distance(p, startPressPos) <= kLongPressSlop) {
        PlaceAt(p);
    }
}

bool ARHelper::RaycastPlanes(engine::Vector2 screenPoint) {
    ArRaycaster* raycaster = arRaycastMgr.get();
    // The hits land in the shared raycastHitList, overwriting the last cast's. PlaceAt takes the
    // first one, so it relies on true meaning that the list is not empty.
    return raycaster != nullptr && raycaster->Raycast(screenPoint, raycastHitList);
}

void ARHelper::PlaceAt(engine::Vector2 screenPoint) {
    if (!RaycastPlanes(screenPoint)) {
        return;
    }
    const middleware::ar::ArRaycastHit& hit = raycastHitList.front();
    // Must precede PlaceFirst, whose distance is measured in this plane. If the hit's plane is
    // already gone, the former one stays in use.
    if (hit.trackable.alive()) {
        curARPlane = hit.trackable;
    }
    const middleware::ar::Pose pose = hit.pose;
    // Only the position changes, so a turn made by the user survives dragging, and the minimum
    // distance is not checked again.
    if (engine::SceneObject* copy = insObject.get()) {
        copy->transform()->set_position(pose.position);
        return;
    }
    PlaceFirst(pose);
}

void ARHelper::PlaceFirst(const middleware::ar::Pose& pose) {
    float distance = 0.0f;
    if (!PlaneDistance(pose.position, distance)) {
        return;
    }
    // A distance equal to minDisDef also fails. While the finger stays down, Update tries again
    // each time, so one press can raise the failure callback repeatedly.
    if (distance <= minDisDef) {
        if (!insObjectFailCB.empty()) {
            insObjectFailCB.Invoke();
        }
        return;
    }
    engine::SceneObject* tpl = tplObject.get();
    if (tpl == nullptr) {
        engine::Log::Error(ar_texts::kNoTemplate);
        return;
    }
    std::shared_ptr<engine::SceneObject> copy = engine::SceneObject::Instantiate(*tpl);
    copy->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    copy->SetActive(true);
    // Stored before the callback runs, so IsHaveInsObject already answers true inside it.
    insObject = copy;
    if (!insObjectSuccCB.empty()) {
        insObjectSuccCB.Invoke();
    }
}

bool ARHelper::PlaneDistance(const engine::Vector3& world, float& distance) const {
    const ArPlane* plane = curARPlane.get();
    const engine::Camera* camera = engine::Camera::main();
    if (plane == nullptr || camera == nullptr) {
        return false;
    }
    const engine::Transform* space = plane->transform();
    // Both points are taken into the plane's own space and their height is dropped, which leaves
    // the distance along the plane. With the camera at (0, 1.5, 0) and the point at (3, 0, 4) the
    // result is 5, not about 5.2.
    engine::Vector3 c = space->InverseTransformPoint(camera->transform()->position());
    engine::Vector3 w = space->InverseTransformPoint(world);
    c.y = 0.0f;
    w.y = 0.0f;
    distance = engine::Vector3::Distance(c, w);
    return true;
}

bool ARHelper::IsTouchInsObject(engine::Vector2 screenPoint) const {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return false;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f}),
                                  hit)) {
        return false;
    }
    // The collider's own object only: a collider on a child does not count.
    return hit.collider != nullptr && hit.collider->sceneObject() == insObject.get();
}

void ARHelper::Turn(float degrees) {
    engine::SceneObject* copy = insObject.get();
    if (copy == nullptr) {
        return;
    }
    const engine::Vector3 angles = copy->transform()->eulerAngles();
    // Only the heading is kept, so the first turn removes any tilt the placement pose gave. The
    // finger's horizontal movement counts directly as degrees: heading 350 plus 15 gives 365, the
    // same direction as 5.
    copy->transform()->set_rotation(engine::Quaternion::Euler(0.0f, angles.y + degrees, 0.0f));
}
