/*
 * Plays animations on a skeleton, forwards its events and animates its material properties through
 * tweens. Start binds the component to the SkeletonAnimation on the same object, replays queued
 * animations and installs copies of the atlas materials as overrides. Material then looks up the
 * override in use, and the blink and fade callbacks write to it. CharBlink, RemoveBlink and the
 * completion callback share one colour tween through SetBlink, falling back on the newest recorded
 * blink. Before Start has bound the skeleton, SetAction queues its requests and shader or render
 * queue changes leave the overrides alone.
 */
#include "host/present/skeleton/SkeletonAnim.h"

#include <algorithm>

#include "host/present/skeleton/LoopCount.h"
#include "host/present/skeleton/SkeletonFollowers.h"
#include "host/present/skeleton/SkeletonTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaLog.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/render/MeshRenderer.h"

namespace sk = middleware::skeleton;
using middleware::tween::Tween;
using middleware::tween::TweenDescriptor;

namespace {
// All four channels are zero; blinks start from this colour unless they take over a running one,
// and it is written back when no recorded blink remains.
const engine::Color kNoColor{0.0f, 0.0f, 0.0f, 0.0f};
}

const std::string SkeletonAnim::followerSign = skeleton_texts::kFollowerSign;

// Requests (0, "a"), (1, "b"), (0, "c") leave (0, "c"), (1, "b"), so Start replays track 0 first
// with the later name.
void SkeletonActionQueue::Set(int32_t track, std::string name) {
    for (auto& entry : entries_) {
        if (entry.first == track) {
            entry.second = std::move(name);
            return;
        }
    }
    entries_.emplace_back(track, std::move(name));
}

void SkeletonAnim::Register() {
    engine::ComponentRegistry::Register<SkeletonAnim>(kTypeName);
}

SkeletonAnim& SkeletonAnim::Of(engine::SceneObject* object) {
    SkeletonAnim* anim = object != nullptr ? object->GetComponent<SkeletonAnim>() : nullptr;
    if (anim == nullptr) {
        throw engine::NullReferenceError();
    }
    return *anim;
}

// The SkeletonAnimation goes on before this component because Start looks for it on the same
// object and throws without it. Start is not called here, so a SetAction made before it runs is
// queued.
std::shared_ptr<engine::SceneObject> SkeletonAnim::AnimChar(
    const std::string& name, std::shared_ptr<sk::SkeletonDataAsset> asset) {
    auto object = engine::SceneObject::Create(name);
    sk::SkeletonAnimation::AddToSceneObject(*object, std::move(asset));
    object->AddComponent<SkeletonAnim>();
    return object;
}

engine::Transform* SkeletonAnim::AddFollower(const std::string& boneName, engine::Transform* model,
                                             engine::Transform* child) {
    return skeleton_followers::AddFollower(skeleton_followers::Kind::World, boneName, model, child);
}

engine::Transform* SkeletonAnim::DelFollower(const std::string& boneName, engine::Transform* model,
                                             const std::string& childName) {
    return skeleton_followers::DelFollower(boneName, model, childName);
}

// Returns the id that RemoveBlink expects, counting up from 0, or -1 for an instant blink, which
// is never recorded and so cannot be removed or resumed. The record is stored before SetBlink
// runs, so a blink that has to wait for an instant one is already on the stack when that one
// completes.
int32_t SkeletonAnim::CharBlink(engine::SceneObject* object, float r, float g, float b, float a,
                                float period, float duration, bool instant) {
    SkeletonAnim& anim = Of(object);
    const engine::Color colour{r, g, b, a};
    int32_t id = -1;
    if (!instant) {
        id = anim.blink_id_++;
        const BlinkData data{colour, period, duration, false};
        anim.blink_map_[id] = data;
        anim.blink_list_.push_back(data);
        anim.blink_ids_.push_back(id);
    }
    anim.SetBlink(colour, period, duration, instant);
    return id;
}

void SkeletonAnim::RemoveBlink(engine::SceneObject* object, int32_t blinkID) {
    SkeletonAnim& anim = Of(object);
    auto it = anim.blink_map_.find(blinkID);
    if (it == anim.blink_map_.end()) {
        throw engine::ArgumentError("The given key '" + std::to_string(blinkID) +
                                    "' was not present in the dictionary.");
    }
    // The map and the two vectors are filled together in CharBlink, so an id found in the map is
    // also in blink_ids_, and its index there is the index of its record in blink_list_. With ids
    // 0, 1, 2, removing 1 erases index 1 from both vectors and leaves 0 and 2 aligned; blink 2 is
    // then the newest and is handed to SetBlink.
    anim.blink_map_.erase(it);
    auto at = std::find(anim.blink_ids_.begin(), anim.blink_ids_.end(), blinkID);
    const auto index = at - anim.blink_ids_.begin();
    anim.blink_ids_.erase(at);
    anim.blink_list_.erase(anim.blink_list_.begin() + index);
    if (!anim.blink_list_.empty()) {
        const BlinkData top = anim.blink_list_.back();
        anim.SetBlink(top.color, top.peroid, top.duration, false);
    } else {
        anim.SetColor(kNoColor);
        anim.instant_blink_ = false;
    }
}

void SkeletonAnim::SetBlink(const engine::Color& colour, float period, float duration,
                            bool instant) {
    // The id is -1 until the first colour tween exists; the sign is tested first because the cast
    // would turn -1 into a huge unsigned id.
    const bool running =
        color_tween_id_ >= 0 && Tween::IsTweening(static_cast<uint64_t>(color_tween_id_));
    engine::Color start = kNoColor;
    if (running) {
        if (instant_blink_ && !instant) {
            return;  // an instant blink runs: the record waits for its end
        }
        Tween::Cancel(static_cast<uint64_t>(color_tween_id_));
        // Taking over from an ordinary blink starts at the colour now on the material, so the
        // change shows no jump. When one instant blink replaces another, the start stays at
        // kNoColor and the flag stays set.
        if (!instant_blink_) {
            engine::Material* material = Material();
            start = material != nullptr ? material->GetColor(skeleton_texts::kColor) : kNoColor;
            instant_blink_ = instant;
        }
    }
    auto self = engine::HandleOf(this);
    auto tween = Tween::Color(*sceneObject(), start, colour, period);
    // A period of 0.5 and a duration of 2 give a loop count of 4; a duration shorter than the
    // period gives 0.
    tween->SetLoopPingPong(BlinkLoopCount(duration, period))
        .SetOnUpdateColor(TweenDescriptor::ColorCallback::FromFunctor(
            [self](engine::Color value) {
                if (SkeletonAnim* anim = self.get()) {
                    anim->SetColor(value);
                }
            },
            this))
        .SetOnComplete(TweenDescriptor::CompleteCallback::FromFunctor(
            [self] {
                SkeletonAnim* anim = self.get();
                if (anim == nullptr) {
                    return;
                }
                // The newest record is handed to SetBlink again at each completion, so a recorded
                // blink carries on past its own duration until RemoveBlink drops it.
                if (!anim->blink_list_.empty()) {
                    const BlinkData top = anim->blink_list_.back();
                    anim->SetBlink(top.color, top.peroid, top.duration, false);
                } else {
                    anim->SetColor(kNoColor);
                    anim->instant_blink_ = false;
                }
            },
            this));
    color_tween_id_ = static_cast<int64_t>(tween->id());
}

void SkeletonAnim::SetColor(const engine::Color& colour) {
    if (engine::Material* material = Material()) {
        material->SetColor(skeleton_texts::kColor, colour);
    }
}

// Runs the invisibility value from 0 to invisibleRate over period seconds. The duration counts
// only with pingpong, where it sets the loop count; otherwise the value makes a single run. A
// missing renderer throws before the material or a tween is touched.
void SkeletonAnim::CharFade(engine::SceneObject* object, float period, float duration,
                            float invisibleRate, bool pingpong) {
    SkeletonAnim& anim = Of(object);
    engine::Renderer* renderer = anim.renderer();
    if (renderer == nullptr) {
        throw engine::NullReferenceError();
    }
    if (engine::Material* material = anim.Material()) {
        // The height is measured once, when the fade begins, from the renderer's bounds at that
        // moment; the tween does not refresh it.
        material->SetFloat(skeleton_texts::kHeight, renderer->bounds().size().y);
    }
    auto self = engine::HandleOf(&anim);
    auto tween = Tween::Value(*object, 0.0f, invisibleRate, period);
    if (pingpong) {
        tween->SetLoopPingPong(BlinkLoopCount(duration, period));
    }
    tween->SetOnUpdate(TweenDescriptor::UpdateCallback::FromFunctor(
        [self](float value) {
            if (SkeletonAnim* current = self.get()) {
                if (engine::Material* material = current->Material()) {
                    material->SetFloat(skeleton_texts::kInvisible, value);
                }
            }
        },
        &anim));
}

// Mind the parameter order: the end value comes before the start value.
void SkeletonAnim::ShaderTransparentFade(engine::SceneObject* object, float to, float from,
                                         float duration, const std::string& propertyName) {
    SkeletonAnim& anim = Of(object);
    // A zero duration writes the end value at once and creates no tween; from is then ignored.
    if (duration == 0.0f) {
        if (engine::Material* material = anim.Material()) {
            material->SetFloat(propertyName, to);
        }
        return;
    }
    auto self = engine::HandleOf(&anim);
    Tween::Value(*object, from, to, duration)
        ->SetOnUpdate(TweenDescriptor::UpdateCallback::FromFunctor(
            [self, propertyName](float value) {
                if (SkeletonAnim* current = self.get()) {
                    if (engine::Material* material = current->Material()) {
                        material->SetFloat(propertyName, value);
                    }
                }
            },
            &anim));
}

void SkeletonAnim::AddShaderColor(engine::SceneObject* object, const engine::Color& colour) {
    Of(object).SetColor(colour);
}

void SkeletonAnim::Start() {
    // A second call returns here, so the event handler is not subscribed twice and the overrides
    // are not copied again.
    if (skeleton_animation_.raw() != nullptr) {
        return;
    }
    if (auto* meshRenderer = GetComponent<engine::MeshRenderer>()) {
        meshRenderer->set_receiveShadows(false);
        meshRenderer->set_shadowCastingMode(engine::ShadowCastingMode::Off);
    }
    auto* animation = GetComponent<sk::SkeletonAnimation>();
    // Throwing before the handle is set leaves the component unbound: SetAction goes on queueing,
    // and a later Start can try again.
    if (animation == nullptr || !animation->state()) {
        throw engine::NullReferenceError();
    }
    // This must be set before the replay below, since SetAction would otherwise put the names back
    // in the queue; CustomAllMaterial also reaches the atlases through it.
    skeleton_animation_ = engine::HandleOf(animation);
    state_ = animation->state();
    data_ = state_->data();
    handler_ = sk::AnimationState::EventSignal::Bind(this, &SkeletonAnim::OnEvent);
    state_->Event += handler_;
    // The loop walks a copy, so it does not depend on the queue staying unchanged while SetAction
    // runs. The queue holds just track and name, so queued animations loop whatever loop value was
    // asked for.
    const auto queued = todo_actions_.entries();
    for (const auto& [track, name] : queued) {
        SetAction(name, track, true);
    }
    todo_actions_.Clear();
    CustomAllMaterial();
}

void SkeletonAnim::SetAction(const std::string& animName, int32_t layer, bool loop) {
    if (skeleton_animation_.raw() == nullptr) {
        todo_actions_.Set(layer, animName);
        return;
    }
    // A name the skeleton data does not have is ignored without a message, and the track keeps
    // what it was playing.
    if (data_ && state_ && data_->FindAnimation(animName)) {
        state_->SetAnimation(layer, animName, loop);
    }
}

void SkeletonAnim::OnEvent(std::shared_ptr<sk::TrackEntry>,
                           std::shared_ptr<sk::SkeletonEvent> event) {
    if (actionCB && event) {
        actionCB.Invoke(event->name());
    }
}

engine::Renderer* SkeletonAnim::renderer() {
    // The lookup is repeated while the handle is empty, so a renderer added after the first call
    // is still found.
    if (!renderer_) {
        renderer_ = engine::HandleOf(GetComponent<engine::Renderer>());
    }
    return renderer_.get();
}

// Looks the override up on each call rather than keeping it, because ShiftShader replaces the
// copies and a tween may still be running; its next step then writes to the new one. With no
// override, as after ClearOverrideMaterial, the shared material itself is returned and written to.
// Null means there is no renderer or it has no material, hence the checks in the callers.
engine::Material* SkeletonAnim::Material() {
    engine::Renderer* current = renderer();
    if (current == nullptr) {
        return nullptr;
    }
    engine::Material* shared = current->sharedMaterial();
    if (sk::SkeletonAnimation* animation = GetComponent<sk::SkeletonAnimation>()) {
        if (engine::Material* replacement = animation->CustomMaterialOverride().Get(shared)) {
            return replacement;
        }
    }
    return shared;
}

void SkeletonAnim::AtlasMaterials(
    const std::function<void(const std::shared_ptr<engine::Material>&)>& each) {
    sk::SkeletonAnimation* animation = skeleton_animation_.get();
    // The callback is not called without a live skeleton, which is why ShiftShader and
    // CustomAllMaterial can use their animation pointer inside it unchecked.
    if (animation == nullptr || !animation->skeletonDataAsset()) {
        return;
    }
    for (const auto& atlas : animation->skeletonDataAsset()->atlasAssets()) {
        for (const auto& material : atlas->materials) {
            if (material) {
                each(material);
            }
        }
    }
}

void SkeletonAnim::SwitchShader(const std::string& name, const engine::Color& colour) {
    auto shader = engine::Shader::Find(name);
    // An unknown shader name is logged and the present materials stay as they are.
    if (!shader) {
        engine::LuaLog::Info(skeleton_texts::kNoShader + name);
        return;
    }
    ShiftShader(std::move(shader), colour);
}

void SkeletonAnim::ShiftShader(std::shared_ptr<engine::Shader> shader,
                               const engine::Color& colour) {
    sk::SkeletonAnimation* animation = skeleton_animation_.get();
    AtlasMaterials([&](const std::shared_ptr<engine::Material>& atlas) {
        // The new material takes over just the main texture, read from the atlas material, and the
        // given colour. Values set on the previous override, such as a render queue or a fade
        // property, are not carried across and have to be set again.
        auto material = std::make_shared<engine::Material>(shader);
        material->SetColor(skeleton_texts::kColor, colour);
        material->SetTexture(skeleton_texts::kMainTex,
                             engine::HandleOf(atlas->GetTexture(skeleton_texts::kMainTex)));
        animation->CustomMaterialOverride().Set(atlas, std::move(material));
    });
}

void SkeletonAnim::CustomAllMaterial() {
    sk::SkeletonAnimation* animation = skeleton_animation_.get();
    AtlasMaterials([&](const std::shared_ptr<engine::Material>& atlas) {
        // Copying keeps colour and fade writes off the atlas materials, which belong to the data
        // asset and may serve other characters.
        animation->CustomMaterialOverride().Set(atlas, std::make_shared<engine::Material>(*atlas));
    });
}

void SkeletonAnim::ClearOverrideMaterial() {
    if (sk::SkeletonAnimation* animation = skeleton_animation_.get()) {
        animation->CustomMaterialOverride().Clear();
    }
}

void SkeletonAnim::ChangeRenderQueue(int32_t value) {
    if (sk::SkeletonAnimation* animation = skeleton_animation_.get()) {
        // Works on the overrides alone, so after ClearOverrideMaterial there is nothing to change.
        for (const auto& [atlas, replacement] : animation->CustomMaterialOverride().entries()) {
            replacement->set_renderQueue(value);
        }
    }
}

void SkeletonAnim::OnDestroy() {
    // The handler is bound to this object while the state is shared and can outlive it through
    // GetAnimationState, so it is unsubscribed first, before either is released.
    if (state_ && handler_) {
        state_->Event -= handler_;
    }
    actionCB = nullptr;
    handler_ = nullptr;
    skeleton_animation_.reset();
    state_.reset();
    data_.reset();
    todo_actions_.Clear();
}
