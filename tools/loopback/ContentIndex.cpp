/*
 * Loads a content folder's index and checks it into a ContentIndex. ReadContentIndex reads the
 * bytes and hands them to ParseContentIndex, which checks size, syntax, format and row count
 * before Field takes the texts out of each row. A failed check throws ContentIndexError, so no
 * partial index comes back; the reader puts the file's path in front of the message.
 */
#include "tools/loopback/ContentIndex.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace loopback {

namespace {

[[noreturn]] void Refuse(const std::string& why) {
    throw ContentIndexError(why);
}

std::string Field(const nlohmann::json& row, std::size_t index, const char* name) {
    const auto found = row.find(name);
    if (found == row.end() || !found->is_string()) {
        Refuse("group " + std::to_string(index) + " has no text \"" + name + "\"");
    }
    std::string value = found->get<std::string>();
    if (!IsPlainName(value)) {
        Refuse("group " + std::to_string(index) + ": \"" + name +
               "\" must be a plain name (no \"/\", NUL, \".\" or \"..\")");
    }
    return value;
}

}  // namespace

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

ContentIndex ParseContentIndex(std::string_view text) {
    if (text.size() > kMaxContentIndexBytes) {
        Refuse("larger than " + std::to_string(kMaxContentIndexBytes) + " bytes");
    }
    // With the parser's exceptions turned off, bad syntax comes back as a discarded value and is
    // reported as a ContentIndexError like the other refusals.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Refuse("not a JSON object");
    }
    const auto format = json.find("format");
    if (format == json.end() || !format->is_number_integer() || *format != 1) {
        Refuse("\"format\" must be 1");
    }
    const auto groups = json.find("groups");
    if (groups == json.end() || !groups->is_array()) {
        Refuse("\"groups\" must be an array");
    }
    if (groups->size() > kMaxContentGroups) {
        Refuse("more than " + std::to_string(kMaxContentGroups) + " groups");
    }
    ContentIndex index;
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const auto& row = (*groups)[i];
        if (!row.is_object()) {
            Refuse("group " + std::to_string(i) + " is not an object");
        }
        // The braces evaluate left to right, so a row with two bad names is reported for its
        // "platform".
        index.groups.push_back({Field(row, i, "platform"), Field(row, i, "entry")});
    }
    return index;
}

ContentIndex ReadContentIndex(const std::filesystem::path& contentFolder) {
    const auto path = contentFolder / kContentIndexName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ContentIndexError(path.string() + ": cannot be read");
    }
    std::string text;
    // One byte over the limit is enough to tell: a longer file fills all 1,048,577 bytes and
    // ParseContentIndex refuses the size, without the rest being read. For a shorter file gcount
    // gives the real length.
    text.resize(kMaxContentIndexBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    try {
        return ParseContentIndex(text);
    } catch (const ContentIndexError& error) {
        throw ContentIndexError(path.string() + ": " + error.what());
    }
}

}  // namespace loopback
