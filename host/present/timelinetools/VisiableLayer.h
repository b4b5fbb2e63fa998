// The visible-layer clip type: while a clip plays, the camera bound to its track (or else the
// scene's main camera) sees only the clip's layers and layer 18; its former mask comes back when
// the clip stops playing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Object.h"
#include "platform/middleware/timeline/ClipAsset.h"
#include "platform/middleware/timeline/TrackAsset.h"
#include "platform/render/Camera.h"

namespace Tamber::Gameplay::Tools {

class VisiableLayerAsset : public middleware::timeline::ClipBehaviourOf<VisiableLayerAsset> {
public:
    // Layer 18, always shown while a clip plays.
    static constexpr int32_t kAlwaysVisible = 0x40000;
    // "1111111010010010000" read as a binary number: layers 4, 7, 10 and 12 to 18.
    static constexpr int32_t kDefaultLayer = 0x7F490;

    int32_t Layer = kDefaultLayer;
    int32_t defaultCullingMask = 0;
    engine::Handle<engine::Camera> camera;
    bool isFirstFrame = true;

    void ProcessFrame(const middleware::timeline::FrameInfo& info) override;
    void OnBehaviourPause(const middleware::timeline::FrameInfo& info) override;
};

class VisiableLayerClip : public middleware::timeline::ClipAsset {
public:
    static constexpr const char* kTypeName = "VisiableLayerClip";

    VisiableLayerAsset LayerProperties;

    const char* typeName() const override { return kTypeName; }
    const middleware::timeline::ClipBehaviour* templateBehaviour() const override {
        return &LayerProperties;
    }
    // Fields: Layer (32-bit integer mask), optional.
    void LoadFields(const nlohmann::json& fields) override;
};

class VisiableLayerTrack : public middleware::timeline::TrackAsset {
public:
    static constexpr const char* kTypeName = "VisiableLayerTrack";
    VisiableLayerTrack()
        : TrackAsset(VisiableLayerClip::kTypeName, middleware::timeline::BindingKind::Camera) {}
    const char* typeName() const override { return kTypeName; }

    // The timeline's owner object, remembered when the track's clips get their behaviours; held
    // weakly, since the owner's director holds this track.
    std::weak_ptr<engine::Object> currObj;
    engine::Object* GetOwnerObj() const;

    void OnCreateBehaviours(engine::SceneObject& owner) override;
};

}  // namespace Tamber::Gameplay::Tools
