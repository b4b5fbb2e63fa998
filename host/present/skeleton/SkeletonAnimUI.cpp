/*
 * Builds and drives a skeleton drawn on a UI canvas. AnimChar assembles the object with its
 * graphic and first mesh; Start then binds to the graphic's animation state, subscribes to its
 * events and replays what SetAction queued until then. Later requests go straight to the state,
 * and events come back through OnEvent to the script callback. Pause and Resume need a bound
 * graphic and throw without one.
 */
#include "host/present/skeleton/SkeletonAnimUI.h"

#include "host/present/skeleton/SkeletonFollowers.h"
#include "host/present/skeleton/SkeletonTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/RectTransform.h"

namespace sk = middleware::skeleton;

const std::string SkeletonAnimUI::followerSign = skeleton_texts::kFollowerSign;

void SkeletonAnimUI::Register() {
    engine::ComponentRegistry::Register<SkeletonAnimUI>(kTypeName);
}

std::shared_ptr<engine::SceneObject> SkeletonAnimUI::AnimChar(
    const std::string& name, std::shared_ptr<sk::SkeletonDataAsset> asset) {
    auto object = engine::SceneObject::Create(name);
    object->AddComponent<engine::RectTransform>();
    object->AddComponent<engine::CanvasRenderer>();
    auto* graphic = object->AddComponent<sk::SkeletonGraphic>();
    bool several = false;
    if (asset) {
        // One atlas with more than one material is enough: atlases holding 1 and 3 materials give
        // true. This is worked out before the asset is moved into the graphic.
        for (const auto& atlas : asset->atlasAssets()) {
            several = several || atlas->materials.size() > 1;
        }
    }
    graphic->set_skeletonDataAsset(std::move(asset));
    graphic->allowMultipleCanvasRenderers = several;
    graphic->Initialize(false);
    // Initialize may leave no skeleton, hence the check. Bone transforms are brought up to date
    // before UpdateMesh so that the first mesh has the current pose.
    if (graphic->skeleton() != nullptr) {
        graphic->skeleton()->UpdateWorldTransform();
    }
    graphic->UpdateMesh();
    object->AddComponent<SkeletonAnimUI>();
    return object;
}

engine::Transform* SkeletonAnimUI::AddFollower(const std::string& boneName,
                                               engine::Transform* model, engine::Transform* child) {
    return skeleton_followers::AddFollower(skeleton_followers::Kind::Interface, boneName, model,
                                           child);
}

engine::Transform* SkeletonAnimUI::DelFollower(const std::string& boneName,
                                               engine::Transform* model,
                                               const std::string& childName) {
    return skeleton_followers::DelFollower(boneName, model, childName);
}

void SkeletonAnimUI::Start() {
    // Repeated calls stop here, which keeps the handler subscribed once.
    if (skeleton_graphic_.raw() != nullptr) {
        return;
    }
    auto* graphic = GetComponent<sk::SkeletonGraphic>();
    if (graphic == nullptr || !graphic->state()) {
        throw engine::NullReferenceError();
    }
    // Set before the replay, because SetAction queues again for as long as this handle is empty.
    skeleton_graphic_ = engine::HandleOf(graphic);
    state_ = graphic->state();
    data_ = state_->data();
    handler_ = sk::AnimationState::EventSignal::Bind(this, &SkeletonAnimUI::OnEvent);
    state_->Event += handler_;
    const auto queued = todo_actions_.entries();
    for (const auto& [track, name] : queued) {
        SetAction(name, track);
    }
    todo_actions_.Clear();
}

void SkeletonAnimUI::SetAction(const std::string& animName, int32_t layer) {
    if (skeleton_graphic_.raw() == nullptr) {
        todo_actions_.Set(layer, animName);
        return;
    }
    if (data_ && state_ && data_->FindAnimation(animName)) {
        state_->SetAnimation(layer, animName, true);
        return;
    }
    // Reached when the skeleton lacks the animation; the track is left as it was. For a queued
    // name this message appears during Start, not when it was requested.
    engine::LuaLog::Info(std::string(skeleton_texts::kNoAnimation) + sceneObject()->name() +
                         skeleton_texts::kNoAnimationSeparator + animName);
}

void SkeletonAnimUI::OnEvent(std::shared_ptr<sk::TrackEntry>,
                             std::shared_ptr<sk::SkeletonEvent> event) {
    if (actionCB && event) {
        actionCB.Invoke(event->name());
    }
}

std::string SkeletonAnimUI::GetVersion() const {
    // Before Start has bound the data, and after OnDestroy, the fallback text is returned.
    return data_ ? data_->version : skeleton_texts::kNoSkeletonData;
}

sk::AnimationState& SkeletonAnimUI::BoundState() const {
    sk::SkeletonGraphic* graphic = skeleton_graphic_.get();
    if (graphic == nullptr || !graphic->state()) {
        throw engine::NullReferenceError();
    }
    return *graphic->state();
}

void SkeletonAnimUI::Pause() {
    BoundState().timeScale = 0.0f;
}

void SkeletonAnimUI::Resume() {
    // Sets normal speed, not the speed in force before Pause, so a custom time scale has to be
    // applied again.
    BoundState().timeScale = 1.0f;
}

void SkeletonAnimUI::OnDestroy() {
    // Unsubscribing comes first, while the state and handler are still held, so the state keeps no
    // handler bound to this object.
    if (state_ && handler_) {
        state_->Event -= handler_;
    }
    actionCB = nullptr;
    handler_ = nullptr;
    state_.reset();
    data_.reset();
    todo_actions_.Clear();
    // The graphic may already be gone, so it is fetched through the handle, which is reset last
    // for that reason.
    if (sk::SkeletonGraphic* graphic = skeleton_graphic_.get()) {
        graphic->set_skeletonDataAsset(nullptr);
    }
    skeleton_graphic_.reset();
}
