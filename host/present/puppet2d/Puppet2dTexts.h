// Fixed texts and the error type of the deformable 2D character's components.
#pragma once

#include <stdexcept>

namespace puppet2d_texts {

// A motion user-data tag without digits (the language library's number-format text).
inline constexpr const char* kBadNumberFormat = "Input string was not in a correct format.";
inline constexpr const char* kNumberTooLarge = "Value was either too large or too small for an Int32.";
// A motion id given twice to SetReactMotions; the id follows.
inline constexpr const char* kDuplicateKey = "An item with the same key has already been added. Key: ";

}  // namespace puppet2d_texts

// A text that does not read as the number asked for.
struct NumberFormatError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
