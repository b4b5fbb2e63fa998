// The base of volume clips' behaviours: a temporary "[Temp]" object with a post-processing
// volume whose profile holds the settings the kind adds; each frame it gets the behaviour's
// priority and weight, and the kind writes its settings (UpdateVolume). The pause step destroys
// the object. A frame step before the kind made its volume does nothing.
#pragma once

#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/middleware/timeline/ClipBehaviour.h"
#include "platform/render/Volume.h"

namespace Tamber::Gameplay::Tools {

class BaseVolumeBehaviour : public middleware::timeline::ClipBehaviour {
public:
    int32_t volumePriority = 1;
    float volumeWeight = 1.0f;  // authored in 0..1

    // A new settings object of kind T on the new volume's own profile, overrides off; null when
    // the volume exists already.
    template <class T>
    T* Create() {
        if (!Prepare()) {
            return nullptr;
        }
        return volume_->profile()->Add<T>();
    }
    // Destroys the "[Temp]" object at once, when it exists.
    void Release();
    virtual void UpdateVolume() {}

    void OnBehaviourPause(const middleware::timeline::FrameInfo& info) override;
    void ProcessFrame(const middleware::timeline::FrameInfo& info) override;

    bool m_init() const { return m_init_; }
    // The volume while it exists.
    engine::Volume* volume() const { return m_init_ ? volume_.get() : nullptr; }

protected:
    // Copies (the clips' behaviours) start without the template's volume.
    BaseVolumeBehaviour() = default;
    BaseVolumeBehaviour(const BaseVolumeBehaviour& other)
        : volumePriority(other.volumePriority), volumeWeight(other.volumeWeight) {}
    BaseVolumeBehaviour& operator=(const BaseVolumeBehaviour&) = delete;

private:
    // Makes the object and its volume; false when they exist.
    bool Prepare();

    std::shared_ptr<engine::SceneObject> object_;
    engine::Handle<engine::Volume> volume_;
    bool m_init_ = false;
};

}  // namespace Tamber::Gameplay::Tools
