/*
 * Swaps a camera's culling mask while a clip plays and puts the old one back on pause.
 * ProcessFrame saves the mask once, guarded by isFirstFrame, and OnBehaviourPause restores it and
 * arms the flag for the next play.
 */
#include "host/present/timelinetools/VisiableLayer.h"

#include "host/present/timelinetools/FieldReader.h"
#include "platform/core/SceneObject.h"

namespace Tamber::Gameplay::Tools {

void VisiableLayerAsset::ProcessFrame(const middleware::timeline::FrameInfo& info) {
    auto* bound = dynamic_cast<engine::Camera*>(info.bound);
    camera = engine::HandleOf(bound != nullptr ? bound : engine::Camera::main());
    engine::Camera* target = camera.get();
    // Leaving before the flag is touched means the mask is saved on the first frame that does have
    // a camera.
    if (target == nullptr) {
        return;
    }
    if (isFirstFrame) {
        isFirstFrame = false;
        defaultCullingMask = target->cullingMask();
    }
    // A Layer of 0x10 gives the mask 0x40010.
    target->set_cullingMask(Layer | kAlwaysVisible);
}

void VisiableLayerAsset::OnBehaviourPause(const middleware::timeline::FrameInfo& info) {
    (void)info;
    isFirstFrame = true;
    if (engine::Camera* target = camera.get()) {
        target->set_cullingMask(defaultCullingMask);
    }
    camera.reset();
}

void VisiableLayerClip::LoadFields(const nlohmann::json& fields) {
    FieldReader(kTypeName).Int("Layer", LayerProperties.Layer).Load(fields);
}

void VisiableLayerTrack::OnCreateBehaviours(engine::SceneObject& owner) {
    currObj = owner.weak_from_this();
}

engine::Object* VisiableLayerTrack::GetOwnerObj() const {
    std::shared_ptr<engine::Object> owner = currObj.lock();
    // The local shared pointer ends with this call, so the caller gets a plain pointer that does
    // not keep the owner alive.
    return engine::Object::IsAlive(owner.get()) ? owner.get() : nullptr;
}

}  // namespace Tamber::Gameplay::Tools
