/*
 * Checks a path as plain text, without touching the file system, and joins it to a root only once
 * it has passed.
 */
#include "platform/assets/RelativePath.h"

#include "platform/core/Errors.h"

namespace engine {

bool IsConfinedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') {
        return false;
    }
    if (path.size() >= 2 && path[1] == ':') {
        return false;  // "C:..." would leave the root on a system with drive letters
    }
    size_t start = 0;
    // Using <= lets the loop look at the empty part after a trailing separator and then stop. Only
    // whole parts count: "a/../b" is refused at its second part, while "a..b" passes.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            return false;
        }
        start = end + 1;
    }
    return path.find('\0') == std::string_view::npos;
}

std::string JoinConfined(std::string_view root, std::string_view path) {
    if (!IsConfinedRelativePath(path)) {
        throw ArgumentError("path leaves its folder: \"" + std::string(path) + "\"");
    }
    std::string joined(root);
    if (!joined.empty() && joined.back() != '/') {
        joined += '/';
    }
    joined += path;
    return joined;
}

}  // namespace engine
