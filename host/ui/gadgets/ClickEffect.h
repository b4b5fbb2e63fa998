// The click effect's plain companion: a scene object with particle systems that is shown to play
// and hidden to stop, and moved in its parent's local space. Showing the object plays its systems
// (play on awake) and hiding it stops and clears them, so a restart begins them afresh. The
// systems are those of the object and its active descendants when the effect is made. Main
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/render/ParticleSystem.h"

class ClickEffect {
public:
    // Keeps the object, its transform and its particle systems, then hides the object. A missing
    // object raises the missing-object error.
    explicit ClickEffect(engine::SceneObject* go);

    engine::SceneObject* _go() const { return go_.get(); }
    engine::Transform* tf() const { return tf_.get(); }
    bool isPlaying() const { return playing_; }
    const std::vector<engine::Handle<engine::ParticleSystem>>& ps() const { return ps_; }

    // Stops first when playing, so the particles restart; then shows the object.
    void Play();
    void Stop();
    // True when every particle system has stopped (also with none; a destroyed one counts as
    // stopped).
    bool AnimBeStoped() const;
    void UpdatePosition(const engine::Vector3& target);
    // Moves `t` = frame time x speed (clamped to 0..1) of the way in x and y; z becomes
    // target.z x t, the start's z counting as 0.
    void UpdatePosition(const engine::Vector3& target, float lerpSpeed);
    engine::Vector3 GetCurrLocalPosition() const;

private:
    engine::SceneObject& Object() const;
    engine::Transform& Transform() const;

    engine::Handle<engine::SceneObject> go_;
    engine::Handle<engine::Transform> tf_;
    std::vector<engine::Handle<engine::ParticleSystem>> ps_;
    bool playing_ = false;
};
