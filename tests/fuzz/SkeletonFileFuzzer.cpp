// The skeleton file reader over arbitrary bytes: it either fails with its own error or gives data
// whose every index points inside it (parents before children, slots on existing bones, key times
// in order inside the duration), so a skeleton made from it poses and animates safely.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/middleware/skeleton/SkeletonFile.h"

namespace sk = middleware::skeleton;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <class Keys>
void CheckKeys(const Keys& keys, float duration) {
    float previous = 0.0f;
    for (const auto& key : keys) {
        Check(key.time >= previous && key.time <= duration);
        previous = key.time;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<sk::SkeletonData> skeleton;
    try {
        skeleton = sk::ReadSkeletonFile(std::span<const uint8_t>(data, size), "fuzz");
    } catch (const sk::SkeletonFileError&) {
        return 0;
    }
    Check(!skeleton->version.empty());
    for (size_t i = 0; i < skeleton->bones.size(); ++i) {
        Check(skeleton->bones[i].parent < static_cast<int>(i));
    }
    for (const auto& slot : skeleton->slots) {
        Check(slot.bone >= 0 && static_cast<size_t>(slot.bone) < skeleton->bones.size());
    }
    for (const auto& animation : skeleton->animations) {
        Check(animation->duration >= 0.0f);
        for (const auto& timeline : animation->bones) {
            Check(static_cast<size_t>(timeline.bone) < skeleton->bones.size());
            CheckKeys(timeline.rotate, animation->duration);
            CheckKeys(timeline.translate, animation->duration);
        }
        CheckKeys(animation->events, animation->duration);
    }
    return 0;
}
