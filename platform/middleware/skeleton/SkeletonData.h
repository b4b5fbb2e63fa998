// What a skeleton file holds once read: the setup pose of the bones, the slots, the skins with
// their attachments and the animations with their keys. Immutable once built; the skeletons and
// animation states made from it share it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace middleware::skeleton {

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, always below this bone's own; -1 for a root
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;  // degrees, counter-clockwise
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData {
    std::string name;
    int bone = 0;            // index of the bone it hangs on
    std::string attachment;  // the attachment shown in the setup pose; empty for none
};

// A textured rectangle centred on its bone, drawn with a material of the skeleton's atlases.
struct Attachment {
    std::string name;
    std::string material;  // the name of an atlas material
    float width = 0.0f;
    float height = 0.0f;
};

class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void SetAttachment(int slot, const Attachment& attachment) {
        attachments_[{slot, attachment.name}] = attachment;
    }
    // Null when the skin has no attachment of that name for the slot.
    const Attachment* GetAttachment(int slot, std::string_view name) const;
    const std::map<std::pair<int, std::string>, Attachment>& attachments() const {
        return attachments_;
    }

private:
    std::string name_;
    std::map<std::pair<int, std::string>, Attachment> attachments_;
};

struct RotateKey {
    float time = 0.0f;
    float angle = 0.0f;  // degrees added to the setup rotation
};

struct TranslateKey {
    float time = 0.0f;
    float x = 0.0f;  // added to the setup position
    float y = 0.0f;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<RotateKey> rotate;        // in time order
    std::vector<TranslateKey> translate;  // in time order
};

struct EventKey {
    float time = 0.0f;
    std::string name;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Animation {
public:
    std::string name;
    float duration = 0.0f;
    std::vector<BoneTimeline> bones;
    std::vector<EventKey> events;  // in time order (keys of equal time keep file order)
};

class SkeletonData {
public:
    std::string version;
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // in draw order
    std::vector<std::shared_ptr<Skin>> skins;
    std::vector<std::shared_ptr<Animation>> animations;

    // Null when there is none of that name.
    const BoneData* FindBone(std::string_view name) const;
    int FindBoneIndex(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;
    std::shared_ptr<Skin> FindSkin(std::string_view name) const;
    std::shared_ptr<Animation> FindAnimation(std::string_view name) const;
    // The skin named "default", or null when the file has none.
    std::shared_ptr<Skin> defaultSkin() const { return FindSkin("default"); }
};

}  // namespace middleware::skeleton
