/*
 * Turns touch input into play, stop and move calls on one ClickEffect. Update picks the action
 * from the first touch's phase and the state of the particles, and MoveTo turns a screen point
 * into a local position for the effect. The inited flag gates Update and is raised by
 * RegisterEffect, so Init has to come before it.
 */
#include "host/ui/gadgets/ClickEffectBehaviour.h"

#include <nlohmann/json.hpp>

#include "host/ui/ScreenPoints.h"
#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Vector3.h"
#include "platform/device/Input.h"

void ClickEffectBehaviour::Register() {
    engine::ComponentRegistry::Register<ClickEffectBehaviour>(kTypeName);
}

void ClickEffectBehaviour::Init(engine::Camera* camera, engine::RectTransform* rect) {
    uiCamera = engine::HandleOf(camera);
    parentRtf = engine::HandleOf(rect);
    inited = false;
}

void ClickEffectBehaviour::RegisterEffect(engine::SceneObject* go,
                                          const ClickEffectBehaviour_Handler& playCallback,
                                          const ClickEffectBehaviour_Handler& stopCallback) {
    // Built into a local first because the constructor can throw; the previous effect and handlers
    // are then still in place.
    auto made = std::make_shared<ClickEffect>(go);
    effect = std::move(made);
    playHandler = playCallback;
    stopHandler = stopCallback;
    inited = true;
}

void ClickEffectBehaviour::UnRegisterEffect() {
    effect.reset();
    playHandler = nullptr;
    stopHandler = nullptr;
    inited = false;
}

void ClickEffectBehaviour::Play() {
    if (effect) {
        effect->Play();
    }
    if (playHandler) {
        playHandler();
    }
}

void ClickEffectBehaviour::Stop() {
    if (effect) {
        effect->Stop();
    }
    if (stopHandler) {
        stopHandler();
    }
}

// Needs an effect; both calls in Update test for one first.
void ClickEffectBehaviour::MoveTo(const engine::Vector2& screenPoint) {
    const engine::Vector2 local =
        ui_points::ScreenToLocal(parentRtf.get(), screenPoint, uiCamera.get());
    const engine::Vector3 target{local.x, local.y, 0.0f};
    // The comparison is strict: with a limit of 150, a target 100 units away is approached
    // gradually and one exactly 150 away is jumped to. Either way z ends at 0, as the target's z
    // is 0.
    if (engine::Vector3::Distance(effect->GetCurrLocalPosition(), target) < lerpDisLimit) {
        effect->UpdatePosition(target, lerpSpeed);
    } else {
        effect->UpdatePosition(target);
    }
}

void ClickEffectBehaviour::Update() {
    if (!inited) {
        return;
    }
    const int32_t touches = engine::Input::touchCount();
    const bool firstBegan =
        touches > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    if (!firstBegan) {
        if (effect && effect->isPlaying() && effect->AnimBeStoped()) {
            // Goes through this component's Stop so that the stop handler hears of the end before
            // a held finger starts the effect again.
            Stop();
            if (touches > 0) {
                Play();
            }
        }
    } else {
        // When the effect is already playing, ClickEffect::Play restarts it by itself, so the play
        // handler runs but the stop handler does not.
        Play();
        if (effect) {
            MoveTo(engine::Input::pointerPosition());
        }
    }
    // A callback may have unregistered the effect.
    if (effect && effect->isPlaying() && engine::Input::touchCount() > 0) {
        // With three fingers down this follows index 2; the count test above keeps the index from
        // becoming -1.
        MoveTo(engine::Input::GetTouch(engine::Input::touchCount() - 1).position);
    }
}

void ClickEffectBehaviour::OnDestroy() {
    // The callbacks may hold script functions; the component's end releases them.
    playHandler = nullptr;
    stopHandler = nullptr;
}

void ClickEffectBehaviour::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "lerpSpeed", lerpSpeed);
    widget_fields::Read(fields, "lerpDisLimit", lerpDisLimit);
}

// Holds the two tuning values only; the camera, rect, effect and handlers have to be supplied
// again through Init and RegisterEffect.
nlohmann::json ClickEffectBehaviour::SaveFields() const {
    return {{"lerpSpeed", lerpSpeed}, {"lerpDisLimit", lerpDisLimit}};
}
