// The shader globals: float and vector values by property name, shared by every material.
#include <map>

#include "platform/render/Material.h"

namespace engine {
namespace {

// Stores process-wide shader values in two name-to-value maps, one for floats and one for vectors,
// which the Shader methods set, read and clear. The maps are independent, so one name can hold a
// float and a vector at once. Each map is a function-local static built on first use, so it is
// ready even for a caller that runs during static initialisation.
std::map<std::string, float, std::less<>>& Floats() {
    static std::map<std::string, float, std::less<>> floats;
    return floats;
}

std::map<std::string, Vector4, std::less<>>& Vectors() {
    static std::map<std::string, Vector4, std::less<>> vectors;
    return vectors;
}

}  // namespace

void Shader::SetGlobalFloat(const std::string& name, float value) {
    Floats()[name] = value;
}

float Shader::GetGlobalFloat(const std::string& name) {
    // Uses find because operator[] would insert the missing name, and HasGlobalFloat would then
    // report a value that was never set.
    auto it = Floats().find(name);
    return it == Floats().end() ? 0.0f : it->second;
}

bool Shader::HasGlobalFloat(const std::string& name) {
    return Floats().count(name) != 0;
}

void Shader::SetGlobalVector(const std::string& name, const Vector4& value) {
    Vectors()[name] = value;
}

Vector4 Shader::GetGlobalVector(const std::string& name) {
    auto it = Vectors().find(name);
    return it == Vectors().end() ? Vector4(0.0f, 0.0f, 0.0f, 0.0f) : it->second;
}

bool Shader::HasGlobalVector(const std::string& name) {
    return Vectors().count(name) != 0;
}

void Shader::ResetGlobals() {
    Floats().clear();
    Vectors().clear();
}

}  // namespace engine
