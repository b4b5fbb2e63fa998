/*
 * Turns hash list lines into fields and back: Split cuts a line into views, ToEntry copies them
 * into a shared entry, and ToText joins the fields again.
 */
#include "host/patch/hash/HashListLine.h"

namespace DramSel::CarvoskRuntime {

std::string HashListLine::ToText() const {
    std::string text;
    text.reserve(path.size() + size.size() + md5.size() + 2);
    text.append(path).append(",").append(size).append(",").append(md5);
    return text;
}

HashLineFields HashLineFields::Split(std::string_view line) {
    HashLineFields fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        // Fields past the third are counted but not kept: "a,b,c,d" gives count 4 with a, b and c.
        // An empty line gives count 1.
        if (fields.count < 3) {
            fields.field[fields.count] = line.substr(start, end - start);
        }
        ++fields.count;
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

HashEntry HashLineFields::ToEntry() const {
    // The views point into the split line, so that text must still exist here.
    return std::make_shared<const HashListLine>(
        HashListLine{std::string(field[0]), std::string(field[1]), std::string(field[2])});
}

}  // namespace DramSel::CarvoskRuntime
