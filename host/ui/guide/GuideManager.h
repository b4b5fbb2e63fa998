// The guide overlay's camera: once, when it starts, the camera on its object draws into a new
// render texture of the screen's size (8-bit depth request) that the raw image on the same object
// shows; the texture the camera drew into before is released. A later screen change keeps the
// size. Main thread only.
#pragma once

#include "platform/core/Component.h"

class GuideManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "GuideManager";
    static constexpr int kDepthBits = 8;
    static void Register();

    // Raises the missing-component error when the camera or the raw image is missing.
    void Start() override;
};
