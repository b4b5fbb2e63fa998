// How many bones may move one vertex of a skinned mesh: the quality setting's values.
#pragma once

namespace engine {

enum class SkinWeights { None = 0, OneBone = 1, TwoBones = 2, FourBones = 4, Unlimited = 255 };

}  // namespace engine
