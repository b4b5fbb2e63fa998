/*
 * Builds and looks up the small hierarchy model / holder / child that keeps an object on a bone.
 * AddFollower reuses the bone's holder or creates one, then hangs the child under it, and
 * DelFollower finds that child again by the same path. Both depend on the same name prefix, so the
 * two must change together.
 */
#include "host/present/skeleton/SkeletonFollowers.h"

#include "host/present/skeleton/SkeletonTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"
#include "platform/ui/RectTransform.h"

namespace skeleton_followers {

namespace sk = middleware::skeleton;

engine::Transform* AddFollower(Kind kind, const std::string& boneName, engine::Transform* model,
                               engine::Transform* child) {
    // Checked before anything is created, so a refused call leaves no empty holder behind.
    if (model == nullptr || child == nullptr || child->sceneObject() == nullptr) {
        throw engine::NullReferenceError();
    }
    const std::string holderName = skeleton_texts::kFollowerSign + boneName;
    engine::Transform* holder = nullptr;
    // Only direct children are compared, and the first match wins. A second object for bone "hand"
    // therefore lands under the existing "follower_hand" and shares its bone follower.
    for (int i = 0; i < model->childCount(); ++i) {
        if (model->GetChild(i)->sceneObject()->name() == holderName) {
            holder = model->GetChild(i);
            break;
        }
    }
    if (holder == nullptr) {
        auto object = engine::SceneObject::Create(holderName);
        sk::BoneFollowerBase* follower = nullptr;
        sk::SkeletonRenderer* skeleton = nullptr;
        if (kind == Kind::World) {
            object->transform()->SetParent(model, false);
            follower = object->AddComponent<sk::BoneFollower>();
            skeleton = model->GetComponent<sk::SkeletonAnimation>();
        } else {
            // The RectTransform goes on before the transform is fetched for parenting, so the
            // holder is parented with its interface transform in place.
            object->AddComponent<engine::RectTransform>();
            object->transform()->SetParent(model, false);
            follower = object->AddComponent<sk::BoneFollowerGraphic>();
            skeleton = model->GetComponent<sk::SkeletonGraphic>();
        }
        follower->SetBone(skeleton, boneName);
        holder = object->transform();
    }
    // Undoes the hiding done by DelFollower, so an object that was detached earlier shows up
    // again.
    child->sceneObject()->set_hideFlags(engine::SceneObject::kHideNone);
    child->SetParent(holder, false);
    return holder;
}

engine::Transform* DelFollower(const std::string& boneName, engine::Transform* model,
                               const std::string& childName) {
    if (model == nullptr) {
        throw engine::NullReferenceError();
    }
    // For bone "hand" and child "sword" the path is "follower_hand/sword". The node stays parented
    // there, and the holder stays too.
    engine::Transform* node =
        model->Find(skeleton_texts::kFollowerSign + boneName + "/" + childName);
    if (node != nullptr) {
        node->sceneObject()->set_hideFlags(engine::SceneObject::kHideInHierarchy);
    }
    return node;
}

}  // namespace skeleton_followers
