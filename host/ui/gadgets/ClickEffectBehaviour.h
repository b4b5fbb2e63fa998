// A particle effect that plays where the player touches the screen and follows the finger. Idle
// until RegisterEffect; Init stores the camera and the rect and turns touch handling off again.
// Every frame while handling touches: a first touch that begins plays the effect at the current
// pointer position; otherwise an effect whose particles have all stopped is stopped, and played
// again while a finger is down; a playing effect then follows the last touch. Screen points are
// converted into `parentRtf`'s local plane through `uiCamera` (none: an overlay canvas); the
// effect glides there with `lerpSpeed` when nearer than `lerpDisLimit`, otherwise it jumps.
// Main thread only.
#pragma once

#include <memory>

#include "host/ui/gadgets/ClickEffect.h"
#include "host/ui/gadgets/GadgetCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

class ClickEffectBehaviour : public engine::Component {
public:
    static constexpr const char* kTypeName = "ClickEffectBehaviour";
    static void Register();

    engine::Handle<engine::RectTransform> parentRtf;
    engine::Handle<engine::Camera> uiCamera;
    std::shared_ptr<ClickEffect> effect;
    ClickEffectBehaviour_Handler playHandler;
    ClickEffectBehaviour_Handler stopHandler;
    bool inited = false;
    float lerpSpeed = 15.0f;
    float lerpDisLimit = 150.0f;

    void Init(engine::Camera* camera, engine::RectTransform* rect);
    // Makes the effect from the object (hiding it); a missing object raises the missing-object
    // error and changes nothing.
    void RegisterEffect(engine::SceneObject* go, const ClickEffectBehaviour_Handler& playCallback,
                        const ClickEffectBehaviour_Handler& stopCallback);
    void UnRegisterEffect();
    // The effect's operation, when there is an effect, then the matching callback, when set.
    void Play();
    void Stop();

    void Update() override;
    void OnDestroy() override;

    // {"lerpSpeed": number, "lerpDisLimit": number}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void MoveTo(const engine::Vector2& screenPoint);
};
