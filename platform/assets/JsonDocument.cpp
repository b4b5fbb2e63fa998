/*
 * Turns outside bytes into a JSON tree, with the cheap checks first: total size, then a linear
 * scan for nesting, then the parser. Parser exceptions are rethrown as AssetFormatError, so
 * malformed text reaches callers as the same type as the limit faults.
 */
#include "platform/assets/JsonDocument.h"

namespace engine {
namespace {

// The deepest bracket nesting outside strings; a plain scan, so hostile input cannot recurse.
int NestingDepth(std::string_view text) {
    // Brackets inside strings do not count: {"a":["["]} has depth 2.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string. A trailing backslash
                // just ends the loop.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (depth > kMaxJsonDepth) {
                // One level over the limit is enough for the caller to refuse the text.
                return depth;
            }
        } else if (c == '}' || c == ']') {
            // May go below zero on unmatched closers; the parser rejects such text later.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

nlohmann::json ParseJsonDocument(std::string_view text, std::string_view what) {
    if (text.size() > kMaxJsonBytes) {
        throw AssetFormatError(std::string(what) + ": JSON text too large (" +
                               std::to_string(text.size()) + " bytes)");
    }
    if (NestingDepth(text) > kMaxJsonDepth) {
        throw AssetFormatError(std::string(what) + ": JSON nested deeper than " +
                               std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        throw AssetFormatError(std::string(what) + ": invalid JSON: " + error.what());
    }
}

nlohmann::json ParseJsonDocument(std::span<const uint8_t> bytes, std::string_view what) {
    return ParseJsonDocument(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), what);
}

}  // namespace engine
