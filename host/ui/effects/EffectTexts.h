// The shader and property names the effects share with the interface's shader assets, and the
// effects' log texts.
#pragma once

namespace effect_texts {

inline constexpr const char* kOutlineShader = "UI/NewOutLine";
inline constexpr const char* kOutlineMaterial = "outline_material";
inline constexpr const char* kOutlineColor = "_OutlineColor";
inline constexpr const char* kOutlineWidth = "_OutlineWidth";
inline constexpr const char* kIsGray = "_IsGray";
inline constexpr const char* kGrayShader = "UI/GrayScale";
inline constexpr const char* kGrayScale = "_GrayScale";
inline constexpr const char* kMaskShader = "Unlit/Mask";
inline constexpr const char* kMaskableShader = "Unlit/Maskable";
inline constexpr const char* kStencilValue = "_Value";

// Logged as an error, followed by the shader's name, when Shader::Find gives none.
inline constexpr const char* kShaderMissing = "Shader not found: ";

}  // namespace effect_texts
