// The camera-enhance clip type: marks spans of a timeline; its behaviour does nothing.
#pragma once

#include "platform/middleware/timeline/ClipAsset.h"
#include "platform/middleware/timeline/TrackAsset.h"

namespace Tamber::Gameplay::Tools {

// Supplies a behaviour, clip and track that can be placed on a timeline without affecting the
// scene. The track names the clip type it holds, and the clip hands out its own behaviour member
// as the template.
class CameraEnhanceHelpPlayable
    : public middleware::timeline::ClipBehaviourOf<CameraEnhanceHelpPlayable> {
public:
    void ProcessFrame(const middleware::timeline::FrameInfo& info) override { (void)info; }
};

class CameraEnhanceHelpClip : public middleware::timeline::ClipAsset {
public:
    static constexpr const char* kTypeName = "CameraEnhanceHelpClip";

    CameraEnhanceHelpPlayable AssetPlayabel;

    const char* typeName() const override { return kTypeName; }
    const middleware::timeline::ClipBehaviour* templateBehaviour() const override {
        // Points into the clip itself, so it is valid only as long as the clip lives.
        return &AssetPlayabel;
    }
};

class CameraEnhanceHelpTrack : public middleware::timeline::TrackAsset {
public:
    static constexpr const char* kTypeName = "CameraEnhanceHelpTrack";
    // With BindingKind::None the track asks for no bound object.
    CameraEnhanceHelpTrack()
        : TrackAsset(CameraEnhanceHelpClip::kTypeName, middleware::timeline::BindingKind::None) {}
    const char* typeName() const override { return kTypeName; }
};

}  // namespace Tamber::Gameplay::Tools
