/*
 * Three components copy a rotation or direction in LateUpdate, and a fourth recreates a camera's
 * render texture when it is found not created. They hold handles and resolve them at each use, so
 * a missing object makes the step do nothing.
 */
#include "host/present/maplayer/Billboards.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

void FaceMainCamera::Start() {
    // Without a main camera at this moment, a target set earlier stays in place.
    if (engine::Camera* main = engine::Camera::main()) {
        target = engine::HandleOf(main->sceneObject());
    }
}

void FaceMainCamera::LateUpdate() {
    if (engine::SceneObject* followed = target.get()) {
        transform()->set_rotation(followed->transform()->rotation());
    }
}

void FaceTargetOb::Start() {
    // Overwrites any object set in trans before the start.
    trans = engine::HandleOf(sceneObject());
}

void FaceTargetOb::LateUpdate() {
    engine::SceneObject* followed = target.get();
    engine::SceneObject* turned = trans.get();
    if (followed != nullptr && turned != nullptr) {
        turned->transform()->set_rotation(followed->transform()->rotation());
    }
}

void FaceMainCam::Start() {
    cam = engine::HandleOf(engine::Camera::main());
}

void FaceMainCam::LateUpdate() {
    // The camera found at the start only gates the step; its direction is not used.
    if (cam.get() == nullptr) {
        return;
    }
    // The main camera is looked up again each frame; without one there is nothing to face.
    if (engine::Camera* main = engine::Camera::main()) {
        // Only the direction is passed on, so the camera's roll is not, unlike FaceMainCamera's
        // full rotation.
        transform()->set_forward(main->transform()->forward());
    }
}

void CameraTextureSup::Update() {
    engine::RenderTexture* texture = rt.get();
    // Polled each frame; nothing happens while the texture exists on the device.
    if (texture == nullptr || texture->IsCreated()) {
        return;
    }
    texture->Create();
    if (engine::Camera* camera = cam.get()) {
        camera->set_targetTexture(rt);
    }
}

void CameraTextureSup::OnDestroy() {
    engine::RenderTexture* texture = rt.get();
    if (texture == nullptr) {
        return;
    }
    // The camera lets go of the texture before it is destroyed, so it is not left with a destroyed
    // target.
    if (engine::Camera* camera = cam.get()) {
        camera->set_targetTexture(nullptr);
    }
    engine::Object::Destroy(texture);
    rt.reset();
}

void CameraTextureSup::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("CameraTextureSup: fields must be a JSON object");
    }
    // An absent key keeps the current reference.
    if (auto it = fields.find("rt"); it != fields.end()) {
        rt = engine::HandleOf(engine::ReferencedObject<engine::RenderTexture>(*it));
    }
    if (auto it = fields.find("cam"); it != fields.end()) {
        cam = engine::HandleOf(engine::ReferencedObject<engine::Camera>(*it));
    }
}

void RegisterBillboards() {
    engine::ComponentRegistry::Register<FaceMainCamera>(FaceMainCamera::kTypeName);
    engine::ComponentRegistry::Register<FaceTargetOb>(FaceTargetOb::kTypeName);
    engine::ComponentRegistry::Register<FaceMainCam>(FaceMainCam::kTypeName);
    engine::ComponentRegistry::Register<CameraTextureSup>(CameraTextureSup::kTypeName);
}
