// Places one copy of a template object on a detected horizontal surface with a long press, then
// lets the player drag it along the surface or turn it about its vertical axis; reports the
// number of tracked planes and the copy's distance from the camera every frame, and switches
// plane detection and the planes' display. The scripts add it to an object of the AR scene and
// call Init first.
//
// A reference that Init did not find stays empty and is logged as an error; while any of the
// three framework references is empty the per-frame work does nothing, and the operations skip
// the part that needs the missing one.
#pragma once

#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/middleware/ar/ArPlane.h"
#include "platform/middleware/ar/ArPlaneTracker.h"
#include "platform/middleware/ar/ArRaycaster.h"
#include "platform/middleware/ar/ArSession.h"

class ARHelper : public engine::Component {
public:
    static constexpr const char* kTypeName = "ARHelper";
    // Screen pixels a resting finger may drift from where it went down and still place.
    static constexpr float kLongPressSlop = 2.0f;

    // The template copied on placement.
    engine::Handle<engine::SceneObject> tplObject;
    // Seconds a finger must rest before the first placement.
    float longPressTimeDef = 0.5f;
    // Smallest distance in the plane between camera and placement point for a first placement.
    float minDisDef = 0.3f;
    // Every frame: number of tracked planes, whether a copy is placed.
    callbacks::System_Action_int_bool planeCountCB;
    // Every frame while a copy is placed: its distance in the plane from the camera.
    callbacks::System_Action_float distanceCB;
    // A first placement was refused (too close) / was made.
    callbacks::System_Action insObjectFailCB;
    callbacks::System_Action insObjectSuccCB;

    engine::Handle<engine::SceneObject> insObject;
    engine::Handle<middleware::ar::ArSession> arSession;
    engine::Handle<middleware::ar::ArRaycaster> arRaycastMgr;
    engine::Handle<middleware::ar::ArPlaneTracker> arPlaneMgr;
    std::vector<middleware::ar::ArRaycastHit> raycastHitList;
    bool isPressed = false;
    bool isRotating = false;
    // Real seconds since start-up at which the press began.
    float startPressTime = 0.0f;
    // Screen pixels, origin bottom-left.
    engine::Vector2 startPressPos;
    engine::Handle<middleware::ar::ArPlane> curARPlane;
    bool isInited = false;

    void Init();
    // Pauses the per-frame work; the copy and the callbacks stay.
    void Destroy();
    void ResetAll();
    void StopPlaneCheck();
    void ResumePlaneCheck();
    void SetPlaneCheck(int type);
    void ShowAllPlane(bool isShow);
    bool IsHaveInsObject() const;

    void Update() override;

    // Scene and template fields, each optional: "tplObject" (a reference), "longPressTimeDef"
    // and "minDisDef" (numbers). Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // Raycast against the tracked planes, inside their outlines, into raycastHitList.
    bool RaycastPlanes(engine::Vector2 screenPoint);
    void PlaceAt(engine::Vector2 screenPoint);
    void PlaceFirst(const middleware::ar::Pose& pose);
    // Distance between the main camera and `world` in the plane of curARPlane; nothing while
    // that plane or the main camera is missing.
    bool PlaneDistance(const engine::Vector3& world, float& distance) const;
    bool IsTouchInsObject(engine::Vector2 screenPoint) const;
    void Turn(float degrees);
    bool HasFramework() const;
};
