/*
 * Looks up parts of the skeleton data by name. The searches over bones, slots, skins and
 * animations are linear and return the first match, so names should be unique within a list for
 * every entry to be reachable. A miss gives -1 from the index searches and null from the others.
 */
#include "platform/middleware/skeleton/SkeletonData.h"

#include <algorithm>

namespace middleware::skeleton {

const Attachment* Skin::GetAttachment(int slot, std::string_view name) const {
    auto it = attachments_.find(std::pair<int, std::string>(slot, std::string(name)));
    // The pointer leads into the skin's map, so it is good only while the skin lives and keeps
    // that entry.
    return it == attachments_.end() ? nullptr : &it->second;
}

const BoneData* SkeletonData::FindBone(std::string_view name) const {
    const int index = FindBoneIndex(name);
    return index < 0 ? nullptr : &bones[static_cast<size_t>(index)];
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            // This index is what BoneData::parent, SlotData::bone and BoneTimeline::bone store, so
            // reordering the bones would break those links.
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view name) const {
    auto it = std::find_if(skins.begin(), skins.end(),
                           [&](const auto& skin) { return skin->name() == name; });
    return it == skins.end() ? nullptr : *it;
}

std::shared_ptr<Animation> SkeletonData::FindAnimation(std::string_view name) const {
    auto it = std::find_if(animations.begin(), animations.end(),
                           [&](const auto& animation) { return animation->name == name; });
    return it == animations.end() ? nullptr : *it;
}

}  // namespace middleware::skeleton
