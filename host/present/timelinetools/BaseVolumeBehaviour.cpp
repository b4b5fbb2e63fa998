/*
 * Creates, feeds and destroys the temporary volume of a clip, with m_init_ and the object together
 * telling whether one exists.
 */
#include "host/present/timelinetools/BaseVolumeBehaviour.h"

#include "host/present/timelinetools/TimelineToolTexts.h"

namespace Tamber::Gameplay::Tools {

bool BaseVolumeBehaviour::Prepare() {
    // An object destroyed from elsewhere also counts as missing, so the volume is built anew.
    if (m_init_ && object_ && !object_->IsDestroyed()) {
        return false;
    }
    object_ = engine::SceneObject::Create(texts::kTempVolumeObject);
    volume_ = engine::HandleOf(object_->AddComponent<engine::Volume>());
    m_init_ = true;
    return true;
}

void BaseVolumeBehaviour::Release() {
    // Makes repeated pause steps harmless.
    if (!m_init_) {
        return;
    }
    engine::Object::DestroyImmediate(object_.get());
    object_.reset();
    volume_.reset();
    m_init_ = false;
}

void BaseVolumeBehaviour::ProcessFrame(const middleware::timeline::FrameInfo& info) {
    (void)info;
    engine::Volume* target = volume();
    if (target == nullptr) {
        return;
    }
    // Both values are written every frame, before UpdateVolume, which therefore runs only with a
    // live volume.
    target->priority = static_cast<float>(volumePriority);
    target->weight = volumeWeight;
    UpdateVolume();
}

void BaseVolumeBehaviour::OnBehaviourPause(const middleware::timeline::FrameInfo& info) {
    (void)info;
    Release();
}

}  // namespace Tamber::Gameplay::Tools
