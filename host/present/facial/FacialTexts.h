// The facial-expression package's fixed texts.
#pragma once

namespace FacialExpression::texts {

// Duplicate (character, part, index) in a configuration; followed by the entry kept.
inline constexpr const char* kDuplicateTex = "[CharacterExpTexConfig]存在相同索引的Tex配置：";
inline constexpr const char* kNoRenderers = "[FacialExpression] Failed to find renderers.";

inline constexpr const char* kAssetPathFormat =
    "Assets/{0}/Character/{1}/Expression/Texture/{2}/tex_{3}.tga";
inline constexpr const char* kBundlePathFormat = "{0}/character/{1}/expression";
inline constexpr const char* kDefaultCommonName = "Common";
inline constexpr const char* kDefaultGameMode = "Vidi3Z";

// Rig nodes searched by NormalFacialExpression.GetRootBone.
inline constexpr const char* kRigTop = "all";
inline constexpr const char* kRootBone = "Bip001";

}  // namespace FacialExpression::texts
