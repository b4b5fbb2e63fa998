// Billboards: components that keep an object turned like the main camera or like a target after
// animation, and the keeper of a camera's render texture through a lost graphics device. Main
// thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

// Takes the main camera's world rotation (the camera found when it starts).
class FaceMainCamera : public engine::Component {
public:
    static constexpr const char* kTypeName = "FaceMainCamera";

    engine::Handle<engine::SceneObject> target;

    void Awake() override {}
    void Start() override;
    void LateUpdate() override;
};

// Turns `trans` (its own object) like a target object.
class FaceTargetOb : public engine::Component {
public:
    static constexpr const char* kTypeName = "FaceTargetOb";

    engine::Handle<engine::SceneObject> trans;
    engine::Handle<engine::SceneObject> target;

    void SetTarget(engine::SceneObject* tgt) { target = engine::HandleOf(tgt); }

    void Awake() override {}
    void Start() override;
    void LateUpdate() override;
};

// Points its forward axis along the main camera's current forward.
class FaceMainCam : public engine::Component {
public:
    static constexpr const char* kTypeName = "FaceMainCam";

    engine::Handle<engine::Camera> cam;

    void Start() override;
    void LateUpdate() override;
};

// Makes its render texture again, and hands it to its camera, when the device lost it.
class CameraTextureSup : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraTextureSup";

    engine::Handle<engine::RenderTexture> rt;
    engine::Handle<engine::Camera> cam;

    void SetTexture(engine::RenderTexture* texture, engine::Camera* camera) {
        rt = engine::HandleOf(texture);
        cam = engine::HandleOf(camera);
    }

    void Update() override;
    void OnDestroy() override;

    // {"rt": reference to a render texture, "cam": reference to a camera}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
};

// Registers the four components by their type names.
void RegisterBillboards();
