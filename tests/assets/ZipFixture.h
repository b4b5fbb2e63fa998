// Archives made by Python's zipfile (tests/assets/zipfile_fixture.py): a second writer, so the
// readers are not only tested against archives of our own writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/assets/TempFolder.h"

namespace engine {

struct ZipFixtureEntry {
    std::string name;
    std::string method;  // "stored", "deflated" or "dir"
    std::string text;
    std::string file = {};  // content taken from this file when set
};

inline void WritePythonZip(const TempFolder& temp, const std::string& out,
                           const std::vector<ZipFixtureEntry>& entries) {
    nlohmann::json listing = nlohmann::json::array();
    for (const auto& entry : entries) {
        nlohmann::json item = {{"name", entry.name}, {"method", entry.method}};
        if (entry.file.empty()) {
            item["text"] = entry.text;
        } else {
            item["file"] = entry.file;
        }
        listing.push_back(std::move(item));
    }
    const std::string listingFile = temp.Write("zip-entries.json", listing.dump());
    const std::string command = "python3 \"" GAMEHOST_SOURCE_DIR
                                "/tests/assets/zipfile_fixture.py\" \"" +
                                out + "\" \"" + listingFile + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace engine
