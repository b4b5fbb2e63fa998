/*
 * Builds bones and slots from shared skeleton data and turns local bone values into world
 * transforms. A pose is made by setting the local values and then calling
 * Skeleton::UpdateWorldTransform, as changing a local value does not touch the world transform.
 * Slots point at attachments inside the skins, so a change of skin looks them up afresh.
 */
#include "platform/middleware/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

#include "platform/core/Errors.h"

namespace middleware::skeleton {
namespace {
constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
}

void Bone::SetToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

// Builds the local matrix (rotation times scale) and multiplies it by the parent's. With a parent
// at (10, 0) turned 90 degrees at scale 1, a=0, b=-1, c=1, d=0, so a child at local (5, 0) lands
// at world (10, 5).
void Bone::UpdateWorldTransform() {
    const float cosine = std::cos(rotation * kRadians);
    const float sine = std::sin(rotation * kRadians);
    const float la = cosine * scaleX;
    const float lb = -sine * scaleY;
    const float lc = sine * scaleX;
    const float ld = cosine * scaleY;
    if (parent_ == nullptr) {
        a_ = la, b_ = lb, c_ = lc, d_ = ld;
        world_x_ = x;
        world_y_ = y;
        return;
    }
    const Bone& p = *parent_;
    world_x_ = p.a_ * x + p.b_ * y + p.world_x_;
    world_y_ = p.c_ * x + p.d_ * y + p.world_y_;
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
}

float Bone::worldRotationX() const {
    // Uses the x axis alone, so scaleY has no effect; the result lies within -180 to 180, so a
    // root turned 270 degrees gives -90.
    return std::atan2(c_, a_) / kRadians;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.reserve(data_->bones.size());
    for (const BoneData& bone : data_->bones) {
        // The parent must already be in bones_, which holds because its index is below this
        // bone's. The raw pointer survives growth of the vector, as the bones are held by
        // unique_ptr.
        Bone* parent = bone.parent < 0 ? nullptr : bones_[static_cast<size_t>(bone.parent)].get();
        bones_.push_back(std::make_unique<Bone>(bone, parent));
    }
    for (const SlotData& slot : data_->slots) {
        // The slot keeps a pointer into data_->slots, which stays valid because data_ shares
        // ownership of the data.
        slots_.push_back({&slot, bones_[static_cast<size_t>(slot.bone)].get(), nullptr});
    }
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) const {
    const int index = data_->FindBoneIndex(name);
    return index < 0 ? nullptr : bones_[static_cast<size_t>(index)].get();
}

void Skeleton::UpdateWorldTransform() {
    for (auto& bone : bones_) {  // parents come before their children
        bone->UpdateWorldTransform();
    }
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& bone : bones_) {
        bone->SetToSetupPose();
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const std::string& name = slots_[i].data->attachment;
        // A name found in neither skin also gives null, so the slot shows nothing.
        slots_[i].attachment = name.empty() ? nullptr : GetAttachment(static_cast<int>(i), name);
    }
}

void Skeleton::SetSkin(std::shared_ptr<Skin> skin) {
    skin_ = std::move(skin);
    SetSlotsToSetupPose();
}

void Skeleton::SetSkin(std::string_view name) {
    auto skin = data_->FindSkin(name);
    if (!skin) {
        // Thrown before skin_ is touched, so a wrong name leaves the current skin in place.
        throw engine::ArgumentError("Skin not found: " + std::string(name));
    }
    SetSkin(std::move(skin));
}

const Attachment* Skeleton::GetAttachment(int slot, std::string_view name) const {
    if (skin_) {
        if (const Attachment* attachment = skin_->GetAttachment(slot, name)) {
            return attachment;
        }
    }
    auto fallback = data_->defaultSkin();
    return fallback ? fallback->GetAttachment(slot, name) : nullptr;
}

}  // namespace middleware::skeleton
