// Text, identity, network and packing functions of LuaHelper.
#include <random>

#include "host/shell/utilities/EmojiRanges.h"
#include "host/shell/scripthost/LuaConfDataReader.h"
#include "host/shell/utilities/LuaHelper.h"
#include "host/shell/utilities/UtilityTexts.h"
#include "platform/core/Utf8.h"
#include "platform/net/NameResolver.h"

namespace {

using engine::AppendUtf8;
using engine::DecodeUtf8;

// Both ends of each range are inclusive.
bool InRanges(char32_t code) {
    for (const auto& range : emoji_ranges::kRanges) {
        if (code >= range.first && code <= range.last) {
            return true;
        }
    }
    return false;
}

bool IsRegional(char32_t code) {
    return code >= emoji_ranges::kRegionalIndicatorA && code <= emoji_ranges::kRegionalIndicatorZ;
}

// Turns two regional indicators into a two-letter code by their distance from the first one:
// offsets 3 and 4 give "DE". Order counts, and a pair whose code is not listed is no flag.
bool IsListedFlag(char32_t first, char32_t second) {
    if (!IsRegional(first) || !IsRegional(second)) {
        return false;
    }
    const char letters[2] = {static_cast<char>('A' + (first - emoji_ranges::kRegionalIndicatorA)),
                             static_cast<char>('A' + (second - emoji_ranges::kRegionalIndicatorA))};
    const std::string_view code(letters, 2);
    for (std::string_view listed : emoji_ranges::kFlagCodes) {
        if (listed == code) {
            return true;
        }
    }
    return false;
}

// These are ordinary text characters, so MatchAt treats them as part of an emoji only when the
// keycap mark follows directly.
bool IsKeycapBase(char32_t code) {
    return code == U'#' || code == U'*' || (code >= U'0' && code <= U'9');
}

// How many code points of the emoji set start at `at`; 0 when none does.
std::size_t MatchAt(const std::u32string& text, std::size_t at) {
    const char32_t code = text[at];
    const bool hasNext = at + 1 < text.size();
    // Pairs are tried before single code points so that both halves go together. An unlisted pair
    // falls through, and its first half is then judged alone by InRanges.
    if (hasNext && IsListedFlag(code, text[at + 1])) {
        return 2;
    }
    if (hasNext && IsKeycapBase(code) && text[at + 1] == emoji_ranges::kKeycapMark) {
        return 2;
    }
    return InRanges(code) ? 1 : 0;
}

// Copies what MatchAt does not claim. The position moves by at least one on each round, so the
// loop ends; text made up entirely of matches gives an empty result.
std::u32string FilterCodePoints(const std::u32string& text) {
    std::u32string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t matched = MatchAt(text, at);
        if (matched == 0) {
            kept.push_back(text[at]);
            ++at;
        } else {
            at += matched;
        }
    }
    return kept;
}

std::string EncodeUtf8(std::u32string_view codes) {
    std::string out;
    for (char32_t code : codes) {
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

// The base class is initialised before paramName, so the name is copied into the message first and
// moved afterwards. For "x" the message ends in " (Parameter 'x')".
ArgumentOutOfRangeError::ArgumentOutOfRangeError(std::string name)
    : std::out_of_range(std::string(utility_texts::kOutOfRange) + utility_texts::kParameterHead +
                        name + utility_texts::kParameterTail),
      paramName(std::move(name)) {}

std::string LuaHelper::FilterEmoji(std::string_view text) {
    return EncodeUtf8(FilterCodePoints(DecodeUtf8(text)));
}

// Filters emoji, then cuts the text to a width budget of `length`, where units up to U+00FF cost 1
// and others cost cspace. With length 3, "abcd" becomes "abc". With cspace 2 and length 2, an "a"
// followed by a wide character costs 3, so just the "a" stays.
std::string LuaHelper::WrapContent(std::string_view text, int32_t length, float cspace) {
    if (text.empty()) {
        return {};
    }
    const std::u32string filtered = FilterCodePoints(DecodeUtf8(text));
    if (filtered.empty()) {
        return {};
    }
    // Widths go per UTF-16 unit; a code point past U+FFFF is two units above U+00FF.
    std::vector<std::size_t> unitOwner;  // code-point index of each UTF-16 unit
    std::vector<float> widths;
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        const int units = filtered[i] > 0xFFFF ? 2 : 1;
        for (int u = 0; u < units; ++u) {
            unitOwner.push_back(i);
            widths.push_back(filtered[i] > 0xFF ? cspace : 1.0f);
        }
    }
    const float limit = static_cast<float>(length);
    float sum = 0.0f;
    std::size_t stop = 0;
    for (; stop < widths.size(); ++stop) {
        sum += widths[stop];
        // Stops on the unit that reaches the limit or on the last one, so `stop` is a valid index
        // after the loop.
        if (sum >= limit || stop + 1 == widths.size()) {
            break;
        }
    }
    // The unit at `stop` went over the limit, so it is given back; one that lands exactly on the
    // limit stays. `stop` is unsigned and cannot step below 0, so when the first unit is already
    // too wide the filtered text is returned uncut.
    if (sum > limit) {
        if (stop == 0) {
            return EncodeUtf8(filtered);
        }
        --stop;
    }
    // True when the last unit was reached without passing the limit, so nothing has to be cut.
    // After the step back above, `stop` is at least one short of the end.
    if (stop + 1 >= widths.size()) {
        return EncodeUtf8(filtered);
    }
    // Keep whole code points only: a stop on the first unit of a pair keeps the pair out.
    std::size_t keep = unitOwner[stop] + 1;
    if (filtered[unitOwner[stop]] > 0xFFFF && (stop + 1 < unitOwner.size()) &&
        unitOwner[stop + 1] == unitOwner[stop]) {
        --keep;
    }
    return EncodeUtf8(std::u32string_view(filtered).substr(0, keep));
}

// Builds the 8-4-4-4-12 text form, 36 characters in lower case, from two 64-bit random words. Each
// thread has its own generator, seeded on that thread's first call, so no lock is needed.
std::string LuaHelper::getGuid() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = generator();
        for (std::size_t k = 0; k < 8; ++k) {
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    }
    // The mask clears the bits to be replaced and keeps the random rest: 0xAB becomes 0x4B, so the
    // third group starts with "4".
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

std::string LuaHelper::getHostByDomain(std::string_view host) {
    const engine::ResolveResult result = engine::NameResolver::Resolve(host);
    // A lookup that succeeds but lists no address counts as a failure too, which also keeps
    // front() off an empty list. The resolver's own error is appended when there is one.
    if (!result.ok() || result.addresses.empty()) {
        throw engine::ArgumentError(std::string(utility_texts::kNoAddress) + std::string(host) +
                                    (result.error.empty() ? std::string() : ": " + result.error));
    }
    return result.addresses.front().ToString();
}

void LuaHelper::SetConfVal(const std::string& configName, int32_t startPos, int32_t size,
                           const std::optional<std::string>& configFolderPath,
                           engine::LuaState* luaState) {
    LuaConfDataReader::SetConfVal(configName, startPos, size, configFolderPath, luaState);
}

// Packs four numbers into 32 bits: id in the top 14, shapeId in the next 4, x in 7 and y in the
// lowest 7. For id 1, shapeId 2, x 3, y 4 that is 262144 + 32768 + 384 + 4 = 295300. The range
// checks keep a field from spilling into its neighbour.
uint32_t LuaHelper::EncodeAgoraLayerProt(uint32_t id, uint32_t shapeId, uint32_t x, uint32_t y) {
    if (id < 1 || id > 16383) {
        throw ArgumentOutOfRangeError("id");
    }
    if (shapeId > 15) {
        throw ArgumentOutOfRangeError("shapeId");
    }
    if (x > 127) {
        throw ArgumentOutOfRangeError("x");
    }
    if (y > 127) {
        throw ArgumentOutOfRangeError("y");
    }
    return (id << 18) | (shapeId << 14) | (x << 7) | y;
}

// Returns id, shapeId, x and y in that order, undoing EncodeAgoraLayerProt: 295300 gives 1, 2, 3,
// 4. Nothing is validated, so a value below 262144 yields id 0, which the encoder refuses.
std::array<uint32_t, 4> LuaHelper::DecodeAgoraLayerProt(uint32_t value) {
    return {value >> 18, (value >> 14) & 15u, (value >> 7) & 127u, value & 127u};
}
