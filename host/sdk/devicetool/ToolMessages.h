// The device-tool library's two structured text messages ("getBrightnessMode" and
// "savePhotoCallback"), split at every comma into their fields. Outside bytes: a missing field
// fails with engine::IndexOutOfRangeError, a field that does not parse with engine::ArgumentError,
// before anything is used. Numbers and flags are read as the invariant culture reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace DRToolCore {

struct BrightnessMessage {
    int32_t mode = 0;
    float brightness = 0;
};
struct SavePhotoMessage {
    bool isSuccess = false;
    std::string msg;  // the second field only: a comma inside the text ends it
};

// "1,0.5": an int, then a float.
BrightnessMessage ParseBrightnessMessage(std::string_view text);
// "True,ok": a flag in any letter case, then the message.
SavePhotoMessage ParseSavePhotoMessage(std::string_view text);

// A field: the text between two commas (the whole text's first field is index 0).
std::string_view MessageField(std::string_view text, size_t index);
// White space around; an optional sign, digits with an optional point and exponent. Finite
// values only; a value beyond the float range fails.
float ParseSingle(std::string_view text);
// "True" or "False" in any letter case, white space around.
bool ParseBoolean(std::string_view text);

}  // namespace DRToolCore
