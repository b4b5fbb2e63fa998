/*
 * Expands a pattern in one left-to-right pass, so braces inside an argument are not expanded
 * again.
 */
#include "platform/jobs/TextFormat.h"

namespace engine {

std::string FillPlaceholders(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '0');
            if (n < args.size()) {
                out += *(args.begin() + n);
                // Skips the digit and closing brace; the loop's own step adds one more, so "{0}"
                // at 5 resumes at 8.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace engine
