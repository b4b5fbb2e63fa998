// Maps every character of a rich-text string to the glyph it belongs to, so that text mesh
// effects can find a character's quad although tags and blanks draw none. Characters are code
// points of the UTF-8 text (a malformed byte counts as one character, as the toolkit counts it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextStringProjection {
public:
    // One entry per character: a visible character's index among the visible ones, -1 for a
    // blank, a paired tag's characters the entry of the visible character they enclose (the next
    // one for an opening tag, the previous one for a closing tag), -1 where there is none.
    static std::vector<int32_t> GetTextStringProjection(std::string_view richText);
};

namespace text_tags {

struct TagMatch {
    size_t start = 0;   // character index of the "<"
    size_t length = 0;  // characters up to and including the ">"
};

// The tags of one name, left to right and not overlapping: "<", any number of "/", the name,
// then everything up to the first ">". A plain scan, linear in the text, in place of a regular
// expression (which recurses per character in the standard library).
std::vector<TagMatch> FindTags(std::u32string_view text, std::u32string_view name);

}  // namespace text_tags
