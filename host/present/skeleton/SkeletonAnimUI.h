// The interface-canvas twin of SkeletonAnim beside a UI skeleton: named animations (queued until
// the start step, always looped), the skeleton's events, bone attachments, pause and resume and
// the skeleton's version text. It changes no materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/present/skeleton/SkeletonAnim.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"

class SkeletonAnimUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkeletonAnimUI";
    static void Register();
    // Defined out of class, so another file's static initialiser must not read it: it may not be
    // constructed yet.
    static const std::string followerSign;

    using ActionCallback = callbacks::System_Action_string;

    static std::shared_ptr<engine::SceneObject> AnimChar(
        const std::string& name, std::shared_ptr<middleware::skeleton::SkeletonDataAsset> asset);
    static engine::Transform* AddFollower(const std::string& boneName, engine::Transform* model,
                                          engine::Transform* child);
    static engine::Transform* DelFollower(const std::string& boneName, engine::Transform* model,
                                          const std::string& childName);

    void Start() override;
    void SetAction(const std::string& animName, int32_t layer);
    // Replaces the earlier callback, so there is one listener at a time.
    void SetActionCallBack(ActionCallback callback) { actionCB = std::move(callback); }
    std::shared_ptr<middleware::skeleton::AnimationState> GetAnimationState() const {
        return state_;
    }
    std::string GetVersion() const;
    // Throw engine::NullReferenceError before the start step.
    void Pause();
    void Resume();

    // A live view of the queue; copy it to keep its contents across later calls.
    const SkeletonActionQueue& todoActions() const { return todo_actions_; }
    // The pointer is not owned; fetch it again rather than storing it.
    middleware::skeleton::SkeletonGraphic* skeletonGraphic() const {
        return skeleton_graphic_.get();
    }

    ActionCallback actionCB;

protected:
    void OnDestroy() override;

private:
    void OnEvent(std::shared_ptr<middleware::skeleton::TrackEntry> entry,
                 std::shared_ptr<middleware::skeleton::SkeletonEvent> event);
    middleware::skeleton::AnimationState& BoundState() const;

    engine::Handle<middleware::skeleton::SkeletonGraphic> skeleton_graphic_;
    std::shared_ptr<middleware::skeleton::AnimationState> state_;
    std::shared_ptr<const middleware::skeleton::SkeletonData> data_;
    middleware::skeleton::AnimationState::EventSignal handler_;
    SkeletonActionQueue todo_actions_;
};
