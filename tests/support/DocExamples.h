// The fenced examples of a page of docs/, so that tests run them as the page shows them.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// The bodies of the "```<language>" blocks of the page at `path`, in page order; with `section`,
// only those under a "## " heading that contains it. A page that cannot be read is an error.
inline std::vector<std::string> FencedBlocks(const std::string& path, const std::string& language,
                                             const std::string& section = "") {
    std::ifstream page(path);
    if (!page) {
        throw std::runtime_error(path + " cannot be read");
    }
    std::vector<std::string> blocks;
    std::string line;
    std::string block;
    bool inBlock = false;
    bool inSection = section.empty();
    while (std::getline(page, line)) {
        if (inBlock) {
            if (line == "```") {
                inBlock = false;
                blocks.push_back(block);
            } else {
                block += line + "\n";
            }
        } else if (line.rfind("## ", 0) == 0) {
            inSection = section.empty() || line.find(section) != std::string::npos;
        } else if (inSection && line == "```" + language) {
            inBlock = true;
            block.clear();
        }
    }
    return blocks;
}

}  // namespace test_support
