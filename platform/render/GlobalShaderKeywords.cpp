/*
 * Keeps one process-wide list of keywords, without duplicates, that the static methods search,
 * change or copy.
 */
#include "platform/render/GlobalShaderKeywords.h"

#include <algorithm>

#include "platform/core/Errors.h"

namespace engine {
namespace {

std::vector<std::string>& Keywords() {
    static std::vector<std::string> keywords;
    return keywords;
}

}  // namespace

void GlobalShaderKeywords::Enable(std::string_view keyword) {
    if (keyword.empty()) {
        throw ArgumentError("a shader keyword must not be empty");
    }
    // A repeated Enable keeps the keyword's first position, and a single entry remains.
    if (!IsEnabled(keyword)) {
        Keywords().emplace_back(keyword);
    }
}

void GlobalShaderKeywords::Disable(std::string_view keyword) {
    auto& keywords = Keywords();
    // Disabling a keyword that is not enabled does nothing. One enabled again later goes to the
    // end of the list.
    keywords.erase(std::remove(keywords.begin(), keywords.end(), keyword), keywords.end());
}

bool GlobalShaderKeywords::IsEnabled(std::string_view keyword) {
    const auto& keywords = Keywords();
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

std::vector<std::string> GlobalShaderKeywords::enabled() {
    return Keywords();
}

void GlobalShaderKeywords::Reset() {
    Keywords().clear();
}

}  // namespace engine
