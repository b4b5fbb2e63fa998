// The failure the "pb" module's C++ steps throw.
#include "platform/lua/pb/PbError.h"

namespace engine::pb {

// Builds the text by copying the pattern and putting the next piece in place of each "%s"; Fail
// throws the result as a PbError. Markers without a piece stay as written, and surplus pieces are
// dropped.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
    std::string result;
    result.reserve(pattern.size() + 32);
    const std::string_view* next = pieces.begin();
    for (size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] == 's' &&
            next != pieces.end()) {
            result.append(*next++);
            // Steps over the 's'.
            ++at;
        } else {
            result.push_back(pattern[at]);
        }
    }
    return result;
}

void Fail(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
    throw PbError(Fill(pattern, pieces));
}

}  // namespace engine::pb
