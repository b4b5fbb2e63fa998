/*
 * Classifies each character as visible, blank or part of a paired tag, then numbers the visible
 * ones and gives tag characters the number of a neighbour. Blanks are marked first and tag pairs
 * written over them, so a space inside a tag counts as tag. Two sweeps then find the nearest
 * visible character on either side. For "a<b>b c</b>" the result is 0, 1, 1, 1, 1, -1, 2, 2, 2, 2,
 * 2.
 */
#include "host/ui/text/TextStringProjection.h"

#include <array>
#include <string>

#include "platform/core/Utf8.h"

namespace {

enum Kind : uint8_t { kVisible = 0, kOpening = 1, kClosing = 2, kBlank = 3 };

constexpr std::array<std::u32string_view, 5> kTagNames = {U"b", U"i", U"size", U"color",
                                                          U"material"};

void Mark(std::vector<uint8_t>& kinds, const text_tags::TagMatch& tag, Kind kind) {
    for (size_t i = tag.start; i < tag.start + tag.length; ++i) {
        kinds[i] = kind;
    }
}

// Pairs tags of one name with a stack, so a closing tag takes the nearest opening tag still
// waiting. Tags left without a partner are not marked; their characters stay visible and are
// numbered like ordinary text.
void MarkPairs(std::u32string_view text, std::u32string_view name, std::vector<uint8_t>& kinds) {
    std::u32string closing = U"</";
    closing.append(name);
    closing.push_back(U'>');
    std::vector<text_tags::TagMatch> open;
    for (const text_tags::TagMatch& tag : text_tags::FindTags(text, name)) {
        // Only the exact form "</name>" closes; any other match, such as "<size=20>", is held as
        // an opening tag.
        if (text.substr(tag.start, tag.length) != closing) {
            open.push_back(tag);
        } else if (!open.empty()) {
            Mark(kinds, open.back(), kOpening);
            Mark(kinds, tag, kClosing);
            open.pop_back();
        }
    }
}

}  // namespace

namespace text_tags {

std::vector<TagMatch> FindTags(std::u32string_view text, std::u32string_view name) {
    std::vector<TagMatch> found;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != U'<') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && text[j] == U'/') {
            ++j;
        }
        // The name is compared as a prefix, which lets a value such as "=20" follow it. When j is
        // at the end, substr gives an empty view and the comparison fails without throwing.
        if (text.substr(j, name.size()) != name) {
            // Moves on by one character rather than to j, so the second "<" of "<<b>" is still
            // tried.
            ++i;
            continue;
        }
        const size_t end = text.find(U'>', j + name.size());
        if (end == std::u32string_view::npos) {
            break;  // no ">" lies ahead, so no later "<" can match either
        }
        found.push_back({i, end + 1 - i});
        i = end + 1;
    }
    return found;
}

}  // namespace text_tags

std::vector<int32_t> TextStringProjection::GetTextStringProjection(std::string_view richText) {
    const std::u32string text = engine::DecodeUtf8(richText);
    const size_t n = text.size();
    std::vector<uint8_t> kinds(n, kVisible);
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == U' ' || text[i] == U'\n' || text[i] == U'\t') {
            kinds[i] = kBlank;
        }
    }
    for (std::u32string_view name : kTagNames) {
        MarkPairs(text, name, kinds);
    }

    // prev: the visible character a closing tag or blank follows; next: the one an opening tag
    // or blank precedes; -1 where a tag of the other side or the text's end comes first.
    std::vector<int64_t> prev(n, -1);
    std::vector<int64_t> next(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (kinds[i] == kVisible) {
            prev[i] = static_cast<int64_t>(i);
        } else if (kinds[i] != kOpening && i > 0) {
            // Closing tags and blanks pass the value along, while an opening tag leaves -1 and so
            // cuts the chain. In "<b></b>x" the sweeps thus find nothing inside the pair, and its
            // tag characters all stay at -1.
            prev[i] = prev[i - 1];
        }
    }
    for (size_t i = n; i-- > 0;) {
        if (kinds[i] == kVisible) {
            next[i] = static_cast<int64_t>(i);
        } else if (kinds[i] != kClosing && i + 1 < n) {
            next[i] = next[i + 1];
        }
    }

    std::vector<int32_t> result(n, -1);
    int32_t visible = 0;
    for (size_t i = 0; i < n; ++i) {
        if (kinds[i] == kVisible) {
            result[i] = visible;
            // A text longer than 2^31 characters cannot be given to the toolkit; saturate anyway.
            if (visible < INT32_MAX) {
                ++visible;
            }
        }
    }
    // Copies just from visible characters, whose numbers are already final, so the order of this
    // loop does not matter. Blanks keep -1 although the sweeps passed through them.
    for (size_t i = 0; i < n; ++i) {
        if (kinds[i] == kClosing && prev[i] >= 0) {
            result[i] = result[static_cast<size_t>(prev[i])];
        } else if (kinds[i] == kOpening && next[i] >= 0) {
            result[i] = result[static_cast<size_t>(next[i])];
        }
    }
    return result;
}
