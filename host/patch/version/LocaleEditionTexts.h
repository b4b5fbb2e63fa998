// The texts of each edition's table, in the key order of LocaleStrings (private to the tables).
#pragma once

#include <array>

#include "host/patch/version/LocaleStrings.h"

namespace locale_texts {

using Texts = std::array<const char*, LocaleStrings::kKeyCount>;

extern const Texts kCH;
extern const Texts kCHT;
extern const Texts kJP;
extern const Texts kKR;
extern const Texts kUS;

}  // namespace locale_texts
