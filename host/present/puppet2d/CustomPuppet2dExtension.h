// The deformable model import step's two hooks: where a model's texture lands among the assets,
// and how a motion's user data becomes an animation event. The asset pipeline calls them; the
// running host does not.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/AnimationEvent.h"
#include "platform/middleware/model2d/MotionUserData.h"

class CustomPuppet2dExtension {
public:
    // "texture/" followed by the file name of `path` (the part after its last '/' or '\').
    static std::string GetTextureAssetPath(std::string_view path);
    // A value starting with "tag": the event calls "OnAnimEvent" with the value's first run of
    // decimal digits as its integer, at the data's time (NumberFormatError without digits or
    // for a number outside 32 bits). Any other value: the event gets the data's time and the
    // value as its text, its function name unchanged.
    static void SetAnimationEventByUserData(engine::AnimationEvent& animationEvent,
                                            const middleware::model2d::MotionUserData& userData);
};
