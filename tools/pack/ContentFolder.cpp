/*
 * Adds one resource group to a content folder laid out for a CDN and keeps that folder's JSON
 * index current. WriteCdnGroup drives the rest: it checks both names, loads the index, selects the
 * source files, stores each under its digest, then writes the hash list and lastly the index. The
 * index is read early, held in memory and written back whole, so an entry added by another run in
 * between would be lost.
 */
#include "tools/pack/ContentFolder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "platform/assets/TextFile.h"
#include "platform/crypto/Md5.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

constexpr int kIndexFormat = 1;
constexpr const char* kIndexName = "index.json";

[[noreturn]] void NotAnIndex(const fs::path& file, const std::string& why) {
    throw std::runtime_error(file.string() + " is not a content index of format 1: " + why);
}

}  // namespace

void CheckFolderName(std::string_view what, std::string_view name) {
    // The explicit length 2 keeps the NUL in the search set; a view built from the bare literal
    // would end before it and look for "/" alone.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        std::string shown;
        for (const char c : name) {
            // A NUL is spelled out as \0, because an exception's message is read as a C string and
            // would be cut at a raw one.
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        throw std::runtime_error("the " + std::string(what) + " \"" + shown +
                                 "\" cannot name a file: it must not be empty, \".\" or "
                                 "\"..\", nor hold \"/\" or NUL");
    }
}

std::vector<ContentGroup> ReadContentIndex(const fs::path& content) {
    const fs::path file = content / kIndexName;
    if (!fs::exists(file)) {
        return {};
    }
    const auto bytes = engine::ReadFileBytes(file.string());
    // Parsing without exceptions gives a discarded value on bad input, so the error can name the
    // file.
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (json.is_discarded()) {
        NotAnIndex(file, "it is not JSON");
    }
    // The object test must come first, since value() throws on other JSON types. A missing
    // "format" becomes null, which differs from 1 and is refused too.
    if (!json.is_object() || json.value("format", nlohmann::json()) != kIndexFormat) {
        NotAnIndex(file, "no \"format\": 1");
    }
    const auto groups = json.find("groups");
    if (groups == json.end() || !groups->is_array()) {
        NotAnIndex(file, "no \"groups\" array");
    }
    std::vector<ContentGroup> result;
    for (const auto& group : *groups) {
        if (!group.is_object() || !group.contains("platform") || !group.contains("entry") ||
            !group["platform"].is_string() || !group["entry"].is_string()) {
            NotAnIndex(file, "a group without the texts \"platform\" and \"entry\"");
        }
        result.push_back({group["platform"].get<std::string>(), group["entry"].get<std::string>()});
    }
    return result;
}

std::string ContentIndexText(const std::vector<ContentGroup>& groups) {
    nlohmann::ordered_json json;
    json["format"] = kIndexFormat;
    // Without this an empty group list would be written as null, which ReadContentIndex refuses.
    json["groups"] = nlohmann::ordered_json::array();
    for (const auto& group : groups) {
        json["groups"].push_back({{"platform", group.platform}, {"entry", group.entry}});
    }
    return json.dump(2) + "\n";
}

CdnGroupResult WriteCdnGroup(const fs::path& dir, const PathSelection& selection,
                             const ContentGroup& group, const fs::path& content) {
    CheckFolderName("platform", group.platform);
    CheckFolderName("entry", group.entry);
    auto groups = ReadContentIndex(content);  // refuses a foreign index before writing anything
    // Passing the content folder as the one to skip keeps earlier output from being packed again
    // when it lies inside dir.
    const auto files = SelectFiles(dir, selection, content);

    const fs::path platform = content / group.platform;
    fs::create_directories(platform / "resource");
    fs::create_directories(platform / "hash");
    CdnGroupResult result;
    for (const auto& file : files) {
        // One read serves the digest and the copy, so a resource's name is its bytes' MD5.
        const auto bytes = engine::ReadFileBytes(file.file.string());
        std::string md5 = engine::Md5Hex(bytes);
        const fs::path resource = platform / "resource" / md5;
        // Files with equal bytes share one resource: the second finds it present, so copied stays
        // as it is while lines still gains an entry for its path.
        if (!fs::exists(resource)) {
            engine::WriteFileAtomically(resource.string(), bytes);
            ++result.copied;
        }
        result.lines.push_back({file.path, bytes.size(), std::move(md5)});
    }
    engine::WriteFileAtomically((platform / "hash" / group.entry).string(),
                                HashListText(result.lines));

    // Equality covers platform and entry, so writing the same group again leaves the index with
    // one entry at its old position.
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
        groups.push_back(group);
    }
    engine::WriteFileAtomically((content / kIndexName).string(), ContentIndexText(groups));
    return result;
}

}  // namespace pack
