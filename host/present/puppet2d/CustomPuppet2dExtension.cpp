/*
 * Maps import data to asset paths and animation events. Both functions are stateless; the event
 * one fills the caller's event in place.
 */
#include "host/present/puppet2d/CustomPuppet2dExtension.h"

#include <charconv>

#include "host/present/puppet2d/Puppet2dTexts.h"

std::string CustomPuppet2dExtension::GetTextureAssetPath(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return "texture/" + std::string(name);
}

void CustomPuppet2dExtension::SetAnimationEventByUserData(
    engine::AnimationEvent& animationEvent, const middleware::model2d::MotionUserData& userData) {
    const std::string& value = userData.value;
    if (value.rfind("tag", 0) != 0) {
        animationEvent.time = userData.time;
        animationEvent.stringParameter = value;
        return;
    }
    // The digits need not follow the prefix directly: "tag_12b3" gives first = 4, last = 6 and the
    // number 12.
    const size_t first = value.find_first_of("0123456789");
    if (first == std::string::npos) {
        throw NumberFormatError(puppet2d_texts::kBadNumberFormat);
    }
    size_t last = value.find_first_not_of("0123456789", first);
    if (last == std::string::npos) {
        last = value.size();
    }
    int32_t number = 0;
    // The range holds digits only, so an error here means overflow, as with "tag99999999999". The
    // event is still untouched then.
    const auto [end, error] = std::from_chars(value.data() + first, value.data() + last, number);
    if (error != std::errc() || end != value.data() + last) {
        throw NumberFormatError(puppet2d_texts::kNumberTooLarge);
    }
    animationEvent.intParameter = number;
    animationEvent.functionName = "OnAnimEvent";
    animationEvent.time = userData.time;
}
