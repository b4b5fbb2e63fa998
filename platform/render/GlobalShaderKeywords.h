// Shader keywords switched on for every material at once (the engine's global keyword set).
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GlobalShaderKeywords {
public:
    // Throws ArgumentError for an empty keyword.
    static void Enable(std::string_view keyword);
    static void Disable(std::string_view keyword);
    static bool IsEnabled(std::string_view keyword);
    // The enabled keywords in the order they were first enabled.
    static std::vector<std::string> enabled();
    // Every keyword off (tests, shut-down).
    static void Reset();
};

}  // namespace engine
