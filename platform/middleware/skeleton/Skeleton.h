// A posable instance of skeleton data: bones with local values and world transforms, slots with
// their current attachments, and the skin they are looked up in.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/middleware/skeleton/SkeletonData.h"

namespace middleware::skeleton {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { SetToSetupPose(); }

    const BoneData& data() const { return *data_; }
    Bone* parent() const { return parent_; }

    // Local values, relative to the parent (degrees for the rotation).
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    void SetToSetupPose();
    // World transform from the local values and the parent's world transform, which must be
    // current (Skeleton::UpdateWorldTransform walks parents first).
    void UpdateWorldTransform();

    // The world transform in skeleton space: x' = a*x + b*y + worldX, y' = c*x + d*y + worldY.
    float a() const { return a_; }
    float b() const { return b_; }
    float c() const { return c_; }
    float d() const { return d_; }
    float worldX() const { return world_x_; }
    float worldY() const { return world_y_; }
    // Degrees of the bone's x axis in skeleton space.
    float worldRotationX() const;

private:
    const BoneData* data_;
    Bone* parent_;
    float a_ = 1.0f, b_ = 0.0f, c_ = 0.0f, d_ = 1.0f;
    float world_x_ = 0.0f, world_y_ = 0.0f;
};

struct Slot {
    const SlotData* data;
    Bone* bone;
    const Attachment* attachment;  // null when nothing is shown
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    std::vector<std::unique_ptr<Bone>>& bones() { return bones_; }
    const std::vector<Slot>& slots() const { return slots_; }

    // Null when there is no bone of that name.
    Bone* FindBone(std::string_view name) const;
    void UpdateWorldTransform();
    void SetBonesToSetupPose();
    // Puts every slot back to its setup attachment, looked up in the skin, then the default skin.
    void SetSlotsToSetupPose();

    // The explicit skin, or null when none is set (the default skin alone is used then).
    const std::shared_ptr<Skin>& skin() const { return skin_; }
    // A skin of the data, or null for none; the slots show their setup attachments in it.
    void SetSkin(std::shared_ptr<Skin> skin);
    // Throws engine::ArgumentError for a name the data has no skin of.
    void SetSkin(std::string_view name);
    // The attachment of that name for a slot: the explicit skin's, else the default skin's.
    const Attachment* GetAttachment(int slot, std::string_view name) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::vector<Slot> slots_;
    std::shared_ptr<Skin> skin_;
};

}  // namespace middleware::skeleton
